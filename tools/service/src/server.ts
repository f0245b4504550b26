// The service stand-in's HTTP server on 127.0.0.1: the remote procedures under /api/trpc, the
// sign-in service under /api/auth, and test-only endpoints under /test.
import { createServer, type IncomingMessage, type Server, type ServerResponse } from "node:http";
import type { AddressInfo } from "node:net";
import { fetchRequestHandler } from "@trpc/server/adapters/fetch";
import { createAuth, hasSession, mintSession, type Auth, type SentCode } from "./auth.ts";
import type { ServiceOptions } from "./options.ts";
import { appRouter } from "./router.ts";

export const HOST = "127.0.0.1";

/** One request as it arrived, for tests that check the wire. */
export interface RecordedRequest {
  method: string;
  url: string;
  headers: Record<string, string | string[] | undefined>;
  body: string;
}

/** The page's own origin in the shell, and the loopback origins that page tests serve dist/ from. */
export function isAllowedOrigin(origin: string): boolean {
  return origin === "quillory-app://localhost" || /^http:\/\/127\.0\.0\.1(:\d{1,5})?$/.test(origin);
}

const ALLOWED_HEADERS = "content-type, authorization, accept-language, x-quillory-app-version";

function corsHeaders(origin: string | undefined): Record<string, string> {
  if (!origin || !isAllowedOrigin(origin)) return {};
  return {
    "access-control-allow-origin": origin,
    "access-control-allow-credentials": "true",
    "access-control-expose-headers": "set-auth-token",
    vary: "Origin",
  };
}

async function readBody(req: IncomingMessage): Promise<Buffer> {
  const chunks: Buffer[] = [];
  for await (const chunk of req) chunks.push(chunk as Buffer);
  return Buffer.concat(chunks);
}

function toFetchRequest(req: IncomingMessage, url: URL, body: Buffer): Request {
  const headers = new Headers();
  for (const [name, value] of Object.entries(req.headers)) {
    if (value === undefined) continue;
    for (const item of Array.isArray(value) ? value : [value]) headers.append(name, item);
  }
  const method = req.method ?? "GET";
  return new Request(url, { method, headers, body: method === "GET" || method === "HEAD" ? undefined : body });
}

async function send(res: ServerResponse, response: Response, extra: Record<string, string>): Promise<void> {
  const headers: Record<string, string | string[]> = {};
  response.headers.forEach((value, name) => {
    if (name !== "set-cookie") headers[name] = value;
  });
  const cookies = response.headers.getSetCookie();
  if (cookies.length > 0) headers["set-cookie"] = cookies;
  Object.assign(headers, extra);
  // A Response built in this process has no status text; Node then supplies the standard one.
  if (response.statusText) res.writeHead(response.status, response.statusText, headers);
  else res.writeHead(response.status, headers);
  res.end(Buffer.from(await response.arrayBuffer()));
}

function json(value: unknown, status = 200): Response {
  return new Response(JSON.stringify(value), { status, headers: { "content-type": "application/json" } });
}

export interface RunningService {
  server: Server;
  port: number;
  close(): Promise<void>;
}

export async function startService(options: ServiceOptions, log: (line: string) => void): Promise<RunningService> {
  const requests: RecordedRequest[] = [];
  const codes: SentCode[] = [];
  let auth: Auth | undefined;

  async function route(request: Request, url: URL): Promise<Response> {
    const path = url.pathname;
    if (path.startsWith("/api/trpc")) {
      return fetchRequestHandler({
        endpoint: "/api/trpc",
        req: request,
        router: appRouter,
        createContext: () => ({
          appVersion: request.headers.get("x-quillory-app-version") ?? "",
          signedIn: () => hasSession(auth!, request.headers),
          minVersion: options.minVersion,
          tokenLimit: options.tokenLimit,
        }),
      });
    }
    if (path.startsWith("/api/auth")) return auth!.handler(request);
    if (path === "/test/requests" && request.method === "GET") return json(requests.filter((r) => !r.url.startsWith("/test/")));
    if (path === "/test/requests" && request.method === "DELETE") {
      requests.length = 0;
      return json({ cleared: true });
    }
    if (path === "/test/otp" && request.method === "GET") {
      const email = url.searchParams.get("email") ?? "";
      const code = codes.findLast((c) => c.email === email);
      return code ? json(code) : json({ message: `no code was sent to ${email}` }, 404);
    }
    if (path === "/test/session" && request.method === "POST") {
      const { email } = (await request.json().catch(() => ({}))) as { email?: unknown };
      if (typeof email !== "string" || !email.includes("@")) return json({ message: "an email is required" }, 400);
      return json({ token: await mintSession(auth!, email) });
    }
    return json({ message: `nothing at ${request.method} ${path}` }, 404);
  }

  const server = createServer(async (req, res) => {
    const origin = req.headers.origin;
    try {
      const body = await readBody(req);
      requests.push({ method: req.method ?? "", url: req.url ?? "", headers: { ...req.headers }, body: body.toString("utf8") });
      if (req.method === "OPTIONS") {
        res.writeHead(204, { ...corsHeaders(origin), "access-control-allow-methods": "GET, POST, OPTIONS", "access-control-allow-headers": ALLOWED_HEADERS, "access-control-max-age": "600" });
        res.end();
        return;
      }
      const url = new URL(req.url ?? "/", `http://${HOST}`);
      await send(res, await route(toFetchRequest(req, url, body), url), corsHeaders(origin));
    } catch (error) {
      log(`request failed: ${String(error)}`);
      if (!res.headersSent) res.writeHead(500, { "content-type": "application/json", ...corsHeaders(origin) });
      res.end(JSON.stringify({ message: "internal error" }));
    }
  });

  await new Promise<void>((resolve, reject) => {
    server.once("error", reject);
    server.listen(options.port, HOST, () => resolve());
  });
  const port = (server.address() as AddressInfo).port;
  auth = createAuth({
    baseURL: `http://${HOST}:${port}`,
    secret: options.secret,
    isAllowedOrigin,
    onCode: (code) => {
      codes.push(code);
      log(`one-time code for ${code.email} (${code.type}): ${code.otp}`);
    },
  });
  return {
    server,
    port,
    close: () =>
      new Promise<void>((resolve) => {
        server.close(() => resolve());
        server.closeAllConnections();
      }),
  };
}
