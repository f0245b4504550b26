import { createServer } from "node:http";
import type { AddressInfo } from "node:net";
import { afterAll, afterEach, beforeAll, describe, expect, test, vi } from "vitest";
import { failureAtDeadline, startStallingService, type Stall } from "../tests/stallingService";
import { fetchWithDeadline, SERVICE_DEADLINE_MS } from "./serviceFetch";

test.each<Stall>(["silent", "short"])("a service that stalls (%s) fails the request at the deadline", async (stall) => {
  const service = await startStallingService(stall);
  try {
    const failure = await failureAtDeadline(service, () => fetchWithDeadline(`${service.url}/api/auth/get-session`));
    expect(String(failure)).toMatch(/did not answer within 60 s/);
  } finally {
    await service.close();
  }
});

describe("a service that answers", () => {
  const server = createServer((req, res) => {
    if (req.url === "/empty") res.writeHead(204, { "x-mark": "empty" }).end();
    else if (req.url === "/never") req.resume();
    else res.writeHead(418, "Short And Stout", { "x-mark": "tea" }).end("teapot");
  });
  let base: string;
  beforeAll(async () => {
    await new Promise<void>((resolve) => server.listen(0, "127.0.0.1", resolve));
    base = `http://127.0.0.1:${(server.address() as AddressInfo).port}`;
  });
  afterAll(
    () =>
      new Promise<void>((resolve) => {
        server.close(() => resolve());
        server.closeAllConnections();
      }),
  );

  test.each([
    ["/tea", 418, "Short And Stout", "tea", "teapot"],
    ["/empty", 204, "No Content", "empty", ""],
  ])("%s comes whole: status, status text, headers and body", async (path, status, statusText, mark, body) => {
    const answer = await fetchWithDeadline(base + path);
    expect([answer.status, answer.statusText, answer.headers.get("x-mark"), await answer.text()]).toEqual([status, statusText, mark, body]);
  });

  test("the caller's own signal still ends the request", async () => {
    const caller = new AbortController();
    const request = fetchWithDeadline(`${base}/never`, { signal: caller.signal });
    caller.abort(new Error("the caller gave up"));
    await expect(request).rejects.toThrow("the caller gave up");
  });
});

describe("an abort that never reaches the request", () => {
  // Exchanges that never look at their signal: one whose answer never comes, one whose body never ends.
  const stalls: Record<string, () => Promise<Response>> = {
    "an answer that never comes": () => new Promise<Response>(() => {}),
    "a body that never ends": async () => new Response(new ReadableStream({ pull: () => new Promise<void>(() => {}) })),
  };
  const given: AbortSignal[] = [];
  const stallWith = (stall: string) => {
    given.length = 0;
    vi.stubGlobal("fetch", (_input: unknown, init: RequestInit) => {
      given.push(init.signal!);
      return stalls[stall]();
    });
  };
  afterEach(() => {
    vi.useRealTimers();
    vi.unstubAllGlobals();
  });

  test.each(Object.keys(stalls).flatMap((stall) => [[stall, "no signal"], [stall, "the caller's signal"]]))(
    "%s, with %s: the deadline still fails the call and aborts the request",
    async (stall, signal) => {
      stallWith(stall);
      vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout"] });
      let outcome: unknown = "pending";
      const call = fetchWithDeadline("http://127.0.0.1:9/api/trpc/draft.create", signal === "no signal" ? {} : { signal: new AbortController().signal });
      void call.then((value) => (outcome = value), (failure: unknown) => (outcome = failure));
      await vi.advanceTimersByTimeAsync(SERVICE_DEADLINE_MS - 1);
      expect(outcome).toBe("pending");
      await vi.advanceTimersByTimeAsync(1);
      expect(String(outcome)).toMatch(/TimeoutError: The web service did not answer within 60 s/);
      expect(given.map((s) => s.aborted)).toEqual([true]);
    },
  );

  test.each(Object.keys(stalls))("%s: the caller's abort fails the call at once and aborts the request", async (stall) => {
    stallWith(stall);
    const caller = new AbortController();
    const call = fetchWithDeadline("http://127.0.0.1:9/api/trpc/draft.create", { signal: caller.signal });
    await vi.waitFor(() => expect(given).toHaveLength(1));
    caller.abort(new Error("the caller gave up"));
    await expect(call).rejects.toThrow("the caller gave up");
    expect(given[0].aborted).toBe(true);
  });
});
