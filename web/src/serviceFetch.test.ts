import { createServer } from "node:http";
import type { AddressInfo } from "node:net";
import { afterAll, beforeAll, describe, expect, test } from "vitest";
import { failureAtDeadline, startStallingService, type Stall } from "../tests/stallingService";
import { fetchWithDeadline } from "./serviceFetch";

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
