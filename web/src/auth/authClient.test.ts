import { createServer, type IncomingMessage, type ServerResponse } from "node:http";
import type { AddressInfo } from "node:net";
import { afterAll, beforeAll, beforeEach, describe, expect, test, vi } from "vitest";
import { STAND_IN_START_TIMEOUT, startServiceStandIn, type ServiceStandIn } from "../../tests/page/serviceStandIn";

type Modules = { client: typeof import("./authClient"); store: typeof import("./tokenStore") };

/** The sign-in client as the page creates it, pointed at `baseUrl`. */
async function loadFor(baseUrl: string): Promise<Modules> {
  vi.stubEnv("VITE_SERVICE_BASE_URL", baseUrl);
  vi.resetModules();
  const modules = { client: await import("./authClient"), store: await import("./tokenStore") };
  vi.unstubAllEnvs();
  return modules;
}

beforeEach(() => localStorage.clear());

describe("against the sign-in service", () => {
  let service: ServiceStandIn;
  let client: Modules["client"]["authClient"];
  let store: Modules["store"];

  beforeAll(async () => {
    service = await startServiceStandIn();
    const modules = await loadFor(service.url);
    client = modules.client.authClient;
    store = modules.store;
  }, STAND_IN_START_TIMEOUT);
  afterAll(() => service?.stop());

  test("sign-up mode: send a code, sign in with it; the header's token is stored and sent from then on", async () => {
    const email = "ann@example.test";
    await service.clearRequests();

    const sent = await client.emailOtp.sendVerificationOtp({ email, type: "sign-in" });
    expect(sent).toEqual({ data: { success: true }, error: null });
    expect(store.getAuthToken()).toBeUndefined();

    const signedIn = await client.signIn.emailOtp({ email, otp: await service.otp(email) });
    expect(signedIn.error).toBeNull();
    expect(signedIn.data?.token).toEqual(expect.any(String));
    const headerToken = store.getAuthToken();
    expect(headerToken).toBeTruthy();

    // With a token stored, every call carries it, the send-code call too.
    await client.emailOtp.sendVerificationOtp({ email, type: "email-verification" });
    const verified = await client.emailOtp.verifyEmail({ email, otp: await service.otp(email) });
    expect(verified).toMatchObject({ data: { token: expect.any(String) }, error: null });

    const requests = await service.requests();
    expect(requests.map((r) => `${r.method} ${r.url}`)).toEqual([
      "POST /api/auth/email-otp/send-verification-otp",
      "POST /api/auth/sign-in/email-otp",
      "POST /api/auth/email-otp/send-verification-otp",
      "POST /api/auth/email-otp/verify-email",
    ]);
    expect(requests.map((r) => r.body)).toEqual([
      `{"email":"${email}","type":"sign-in"}`,
      expect.stringMatching(new RegExp(`^\\{"email":"${email}","otp":"\\d{6}"\\}$`)),
      `{"email":"${email}","type":"email-verification"}`,
      expect.stringMatching(new RegExp(`^\\{"email":"${email}","otp":"\\d{6}"\\}$`)),
    ]);
    expect(requests.map((r) => r.headers.authorization)).toEqual([undefined, undefined, `Bearer ${headerToken}`, `Bearer ${headerToken}`]);
    for (const request of requests) {
      expect(request.headers["content-type"]).toBe("application/json");
      expect(request.headers["x-quillory-app-version"]).toBeUndefined();
    }
  });

  test("a wrong code is refused with the service's message and status, and stores nothing", async () => {
    const email = "bob@example.test";
    await client.emailOtp.sendVerificationOtp({ email, type: "sign-in" });
    const wrong = (await service.otp(email)) === "000000" ? "111111" : "000000";
    const refused = await client.signIn.emailOtp({ email, otp: wrong });
    expect(refused.data).toBeNull();
    expect(refused.error).toMatchObject({ status: 400, statusText: expect.stringMatching(/./), message: expect.any(String) });
    expect(refused.error?.message).not.toBe("");
    expect(store.getAuthToken()).toBeUndefined();
  });

  test("a stored empty token sends no authorization header", async () => {
    store.setAuthToken("");
    await service.clearRequests();
    await client.emailOtp.sendVerificationOtp({ email: "eve@example.test", type: "sign-in" });
    const [request] = await service.requests();
    expect(request.headers.authorization).toBeUndefined();
  });
});

describe("answer forms", () => {
  // A purpose-built server for answers the real service does not give.
  const answers: Record<string, (res: ServerResponse) => void> = {
    "/api/auth/sign-in/email-otp": (res) => {
      res.writeHead(200, { "content-type": "application/json", "set-auth-token": "from-header" });
      res.end(JSON.stringify({ token: "from-data" }));
    },
    "/api/auth/email-otp/verify-email": (res) => {
      res.writeHead(400, { "content-type": "application/json", "set-auth-token": "must-not-be-stored" });
      res.end(JSON.stringify({ message: "Invalid OTP", code: "INVALID_OTP" }));
    },
    "/api/auth/email-otp/send-verification-otp": (res) => {
      res.writeHead(502, { "content-type": "text/html" });
      res.end("<html>Bad gateway</html>");
    },
  };
  const server = createServer((req: IncomingMessage, res: ServerResponse) => {
    req.resume();
    req.on("end", () => {
      const respond = answers[req.url ?? ""];
      if (respond) respond(res);
      else res.writeHead(404).end();
    });
  });
  let modules: Modules;

  beforeAll(async () => {
    await new Promise<void>((resolve) => server.listen(0, "127.0.0.1", resolve));
    modules = await loadFor(`http://127.0.0.1:${(server.address() as AddressInfo).port}`);
  });
  afterAll(() => new Promise<void>((resolve) => server.close(() => resolve())));

  test("the header's token is stored before the caller sees the answer, so a token in the data prevails", async () => {
    const answer = await modules.client.authClient.signIn.emailOtp({ email: "a@b.test", otp: "123456" });
    expect(modules.store.getAuthToken()).toBe("from-header");
    expect(answer).toEqual({ data: { token: "from-data" }, error: null });
    // What the sign-in view does with the answer:
    modules.store.setAuthToken(answer.data!.token);
    expect(modules.store.getAuthToken()).toBe("from-data");
  });

  test("an error answer keeps its members beside status and status text, and its header is not stored", async () => {
    const answer = await modules.client.authClient.emailOtp.verifyEmail({ email: "a@b.test", otp: "123456" });
    expect(answer).toEqual({ data: null, error: { message: "Invalid OTP", code: "INVALID_OTP", status: 400, statusText: "Bad Request" } });
    expect(modules.store.getAuthToken()).toBeUndefined();
  });

  test("a non-JSON error body gives only status and status text", async () => {
    const answer = await modules.client.authClient.emailOtp.sendVerificationOtp({ email: "a@b.test", type: "sign-in" });
    expect(answer).toEqual({ data: null, error: { status: 502, statusText: "Bad Gateway" } });
  });

  test("no answer at all fails the call", async () => {
    const { client } = await loadFor("http://127.0.0.1:9");
    await expect(client.authClient.emailOtp.sendVerificationOtp({ email: "a@b.test", type: "sign-in" })).rejects.toThrow();
  });
});

describe("reading a sign-in link", () => {
  test.each([
    ["quillory://auth/callback?token=abc", "abc"],
    ["quillory://auth/callback?token=a%2Bb", "a+b"],
    ["quillory://auth/callback?token=a+b", "a b"],
    ["quillory://auth/callback?token=first&token=second", "first"],
    ["quillory://auth/callbackextra?token=abc", "abc"],
    ["quillory://auth/callback?other=1&token=x%20y", "x y"],
    ["quillory://auth/callback", undefined],
    ["quillory://auth/callback?token=", undefined],
    ["Quillory://auth/callback?token=abc", undefined],
    ["quillory://auth/Callback?token=abc", undefined],
    ["quillory://other?token=abc", undefined],
    ["https://auth/callback?token=abc", undefined],
  ])("%s gives %j", async (url, token) => {
    const { readSignInLinkToken } = await import("./authClient");
    expect(readSignInLinkToken(url)).toBe(token);
  });
});

describe("the token store", () => {
  test("get, set, clear and the signed-in test over quillory_auth_token", async () => {
    const store = await import("./tokenStore");
    expect([store.getAuthToken(), store.hasAuthToken()]).toEqual([undefined, false]);
    store.setAuthToken("");
    expect([store.getAuthToken(), store.hasAuthToken()]).toEqual(["", false]);
    store.setAuthToken("t1");
    expect([localStorage.getItem("quillory_auth_token"), store.hasAuthToken()]).toEqual(["t1", true]);
    store.clearAuthToken();
    expect(localStorage.getItem("quillory_auth_token")).toBeNull();
  });
});
