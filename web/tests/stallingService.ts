// A web service that stalls, on a free port of 127.0.0.1: it never answers, or it announces the
// length of its answer and stops a byte short of it. Each answer stays open until `close`.
import { createServer } from "node:http";
import type { AddressInfo } from "node:net";
import { expect, vi } from "vitest";
import { SERVICE_DEADLINE_MS } from "../src/serviceFetch";

export type Stall = "silent" | "short";

export interface StallingService {
  url: string;
  /** Resolves once a request (its CORS preflight aside) has come in and got all it will get. */
  stalled(): Promise<void>;
  close(): Promise<void>;
}

const SHORT_BODY = JSON.stringify([{ result: { data: { session: null } } }]);

export async function startStallingService(stall: Stall): Promise<StallingService> {
  let onStalled = () => {};
  let stalled = new Promise<void>((resolve) => (onStalled = resolve));
  const server = createServer((req, res) => {
    if (req.method === "OPTIONS") {
      res.writeHead(204, { "access-control-allow-origin": "*", "access-control-allow-headers": "*" }).end();
      return;
    }
    req.resume();
    req.on("end", () => {
      if (stall === "silent") return onStalled();
      res.writeHead(200, { "content-type": "application/json", "content-length": String(SHORT_BODY.length) });
      res.write(SHORT_BODY.slice(0, -1), () => onStalled());
    });
  });
  await new Promise<void>((resolve) => server.listen(0, "127.0.0.1", resolve));
  return {
    url: `http://127.0.0.1:${(server.address() as AddressInfo).port}`,
    stalled: async () => {
      await stalled;
      stalled = new Promise<void>((resolve) => (onStalled = resolve));
    },
    close: () =>
      new Promise<void>((resolve) => {
        server.close(() => resolve());
        server.closeAllConnections();
      }),
  };
}

/**
 * Makes a call to the stalled service under a fake clock and checks that it is still waiting just
 * before the deadline; gives what it failed with at the deadline.
 */
export async function failureAtDeadline(service: StallingService, call: () => Promise<unknown>): Promise<unknown> {
  vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout"] });
  try {
    let settled = false;
    const outcome = call().then(
      (value) => {
        throw new Error(`the call succeeded with ${JSON.stringify(value)}`);
      },
      (failure: unknown) => failure,
    );
    void outcome.finally(() => (settled = true));
    await vi.advanceTimersByTimeAsync(0); // a batch waits for a zero-delay timer before it goes out
    await service.stalled();
    await vi.advanceTimersByTimeAsync(SERVICE_DEADLINE_MS - 1);
    expect(settled, "the call ended before the deadline").toBe(false);
    await vi.advanceTimersByTimeAsync(1);
    return await outcome;
  } finally {
    vi.useRealTimers();
  }
}
