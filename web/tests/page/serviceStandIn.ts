// Starts the local stand-in of the web service (tools/service) on a free port for one test file.
import { spawn, type ChildProcess } from "node:child_process";
import { resolve } from "node:path";

// __dirname, not import.meta.url: under jsdom the latter is no file URL.
const SERVICE_DIR = resolve(__dirname, "../../../tools/service");

export interface RecordedRequest {
  method: string;
  url: string;
  headers: Record<string, string | string[] | undefined>;
  body: string;
}

export interface ServiceStandIn {
  /** The base address, e.g. "http://127.0.0.1:40123". */
  url: string;
  /** Every request the service received (the test-only endpoints aside), oldest first. */
  requests(): Promise<RecordedRequest[]>;
  clearRequests(): Promise<void>;
  /** The last one-time code sent to the address. */
  otp(email: string): Promise<string>;
  /** A session token for the address, as a sign-in would give. */
  mintSession(email: string): Promise<string>;
  stop(): Promise<void>;
}

async function answer<T>(response: Response): Promise<T> {
  if (!response.ok) throw new Error(`service stand-in: ${response.status} ${await response.text()}`);
  return (await response.json()) as T;
}

/** Flags as for tools/service, e.g. ["--min-version", "1.0.0"]. */
export async function startServiceStandIn(flags: string[] = []): Promise<ServiceStandIn> {
  // Its standard input is a pipe from this process: when this process ends, however it ends, the
  // pipe closes and the service stops.
  const child: ChildProcess = spawn(process.execPath, ["--import", "tsx", "src/main.ts", "--port", "0", "--stop-with-stdin", ...flags], {
    cwd: SERVICE_DIR,
    stdio: ["pipe", "pipe", "pipe"],
  });
  let output = "";
  const url = await new Promise<string>((resolve, reject) => {
    const onData = (chunk: Buffer) => {
      output += chunk.toString();
      const match = /listening on (http:\/\/127\.0\.0\.1:\d+)/.exec(output);
      if (match) resolve(match[1]);
    };
    child.stdout!.on("data", onData);
    child.stderr!.on("data", onData);
    child.once("exit", (code) => reject(new Error(`service stand-in exited with ${code}:\n${output}`)));
  });
  const exited = new Promise<void>((resolve) => child.once("exit", () => resolve()));
  return {
    url,
    requests: async () => answer<RecordedRequest[]>(await fetch(`${url}/test/requests`)),
    clearRequests: async () => void (await answer(await fetch(`${url}/test/requests`, { method: "DELETE" }))),
    otp: async (email) => (await answer<{ otp: string }>(await fetch(`${url}/test/otp?email=${encodeURIComponent(email)}`))).otp,
    mintSession: async (email) =>
      (await answer<{ token: string }>(await fetch(`${url}/test/session`, { method: "POST", headers: { "content-type": "application/json" }, body: JSON.stringify({ email }) }))).token,
    stop: async () => {
      child.kill("SIGTERM");
      await exited;
    },
  };
}
