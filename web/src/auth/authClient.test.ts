import fc from "fast-check";
import { createServer, type IncomingMessage, type ServerResponse } from "node:http";
import type { AddressInfo } from "node:net";
import { afterAll, beforeAll, beforeEach, describe, expect, test, vi } from "vitest";
import { startServiceStandIn, type ServiceStandIn } from "../../tests/page/serviceStandIn";
import { failureAtDeadline, startStallingService } from "../../tests/stallingService";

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
  let lookUp: Modules["client"]["lookUpSessionToken"];
  let store: Modules["store"];

  beforeAll(async () => {
    service = await startServiceStandIn();
    const modules = await loadFor(service.url);
    ({ authClient: client, lookUpSessionToken: lookUp } = modules.client);
    store = modules.store;
  });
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

  test.each([[""], ["a\u0000b"], ["€"]])("a stored token %j that cannot be sent is left out, and the call goes through", async (stored) => {
    localStorage.setItem("quillory_auth_token", stored);
    await service.clearRequests();
    const sent = await client.emailOtp.sendVerificationOtp({ email: "eve@example.test", type: "sign-in" });
    expect(sent.error).toBeNull();
    const [request] = await service.requests();
    expect(request.headers.authorization).toBeUndefined();
  });

  describe("looking up a link's token", () => {
    test("a session's token gives its account's address; the lookup sends that token and stores nothing", async () => {
      const linkToken = await service.mintSession("cat@example.test");
      localStorage.setItem("quillory_auth_token", "the-current-session");
      await service.clearRequests();
      expect(await lookUp(linkToken)).toEqual({ valid: true, email: "cat@example.test" });
      const [request, ...others] = await service.requests();
      expect(others).toEqual([]);
      expect(request).toMatchObject({ method: "GET", url: "/api/auth/get-session" });
      expect(request.headers.authorization).toBe(`Bearer ${linkToken}`);
      expect(localStorage.getItem("quillory_auth_token")).toBe("the-current-session");
    });

    test.each([["garbage"], ["forged.c2lnbmF0dXJl"]])("%s is no session", async (token) => {
      expect(await lookUp(token)).toEqual({ valid: false });
    });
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

describe("session lookup answers", () => {
  // A purpose-built service for the answers of the session endpoint.
  let next: { status: number; body: string; headers?: Record<string, string> };
  const server = createServer((req, res) => {
    req.resume();
    req.on("end", () => res.writeHead(next.status, { "content-type": "application/json", ...next.headers }).end(next.body));
  });
  let modules: Modules;
  beforeAll(async () => {
    await new Promise<void>((resolve) => server.listen(0, "127.0.0.1", resolve));
    modules = await loadFor(`http://127.0.0.1:${(server.address() as AddressInfo).port}`);
  });
  afterAll(() => new Promise<void>((resolve) => server.close(() => resolve())));

  const session = { session: { id: "s1", token: "t1" }, user: { id: "u1", email: "dan@example.test" } };
  test.each([
    { name: "a session, with a new token in set-auth-token", status: 200, body: session, headers: { "set-auth-token": "refreshed" }, owner: { valid: true, email: "dan@example.test" } },
    { name: "a session whose user has no address", status: 200, body: { session: { id: "s1" }, user: { id: "u1" } }, owner: { valid: true } },
    { name: "no session", status: 200, body: null, owner: { valid: false } },
    { name: "a refusal", status: 401, body: { message: "Unauthorized" }, owner: { valid: false } },
  ])("$name gives $owner and stores nothing", async ({ status, body, headers, owner }) => {
    next = { status, body: JSON.stringify(body), headers };
    expect(await modules.client.lookUpSessionToken("link-token")).toEqual(owner);
    expect(modules.store.getAuthToken()).toBeUndefined();
  });

  test("any other error fails the lookup", async () => {
    next = { status: 500, body: JSON.stringify({ message: "internal error" }) };
    await expect(modules.client.lookUpSessionToken("link-token")).rejects.toThrow(/500/);
  });
});

describe("a service that stops a byte short of its answer", () => {
  test.each([
    ["a sign-in call", (m: Modules) => m.client.authClient.emailOtp.sendVerificationOtp({ email: "a@b.test", type: "sign-in" })],
    ["the session lookup", (m: Modules) => m.client.lookUpSessionToken("link-token")],
  ])("fails %s at the deadline", async (_name, call) => {
    const service = await startStallingService("short");
    try {
      const modules = await loadFor(service.url);
      expect(String(await failureAtDeadline(service, () => call(modules)))).toMatch(/did not answer within 60 s/);
    } finally {
      await service.close();
    }
  });
});

describe("reading a sign-in link", () => {
  test.each([
    ["quillory://auth/callback?token=abc", "abc"],
    ["quillory://auth/callback?token=a%2Bb", "a+b"],
    ["quillory://auth/callback?token=a+b", "a b"],
    ["quillory://auth/callback?token=first&token=second", "first"],
    ["quillory://auth/callback?other=1&token=x%20y", "x y"],
    ["quillory://auth/callback?token=abc#fragment", "abc"],
    ["quillory://auth/callback", undefined],
    ["quillory://auth/callback?token=", undefined],
    ["Quillory://auth/callback?token=abc", undefined],
    ["quillory://auth/Callback?token=abc", undefined],
    ["quillory://other?token=abc", undefined],
    ["https://auth/callback?token=abc", undefined],
    // Only the exact link counts: nothing more after the path, no other host, port or user.
    ["quillory://auth/callbackEVIL?token=abc", undefined],
    ["quillory://auth/callback/../../x?token=abc", undefined],
    ["quillory://auth/x/../callback?token=abc", undefined],
    ["quillory://auth/callback/?token=abc", undefined],
    ["quillory://auth:80/callback?token=abc", undefined],
    ["quillory://evil@auth/callback?token=abc", undefined],
    ["quillory://auth.evil/callback?token=abc", undefined],
    ["quillory://auth/callback#?token=abc", undefined],
  ])("%s gives %j", async (url, token) => {
    const { readSignInLinkToken } = await import("./authClient");
    expect(readSignInLinkToken(url)).toBe(token);
  });
});

describe("the token store", () => {
  test("get, set, clear and the signed-in test over quillory_auth_token", async () => {
    const store = await import("./tokenStore");
    expect([store.getAuthToken(), store.hasAuthToken()]).toEqual([undefined, false]);
    localStorage.setItem("quillory_auth_token", "");
    expect([store.getAuthToken(), store.hasAuthToken()]).toEqual(["", false]);
    store.setAuthToken("t1");
    expect([localStorage.getItem("quillory_auth_token"), store.hasAuthToken()]).toEqual(["t1", true]);
    store.clearAuthToken();
    expect(localStorage.getItem("quillory_auth_token")).toBeNull();
  });

  test.each([
    ["abc.DEF-_~%2B%2F%3D", true],
    ["!\"#$%&'()*+,/:;<=>?@[\\]^`{|}~", true],
    ["", false],
    ["a b", false],
    ["a\tb", false],
    ["a\u0000b", false],
    ["line\r\nX-Injected: 1", false],
    ["€", false],
    ["caf\u00e9", false],
    ["a\u007fb", false],
  ])("%j can stand in a header: %s; only such a token is stored", async (token, sendable) => {
    const store = await import("./tokenStore");
    localStorage.setItem("quillory_auth_token", "earlier");
    expect(store.isHeaderSafeToken(token)).toBe(sendable);
    store.setAuthToken(token);
    expect(store.getAuthToken()).toBe(sendable ? token : "earlier");
  });

  test.each([
    ["t2", "t2"],
    ["", "earlier"],
    [null, "earlier"],
    [undefined, "earlier"],
    [42, "earlier"],
    ["a b", "earlier"],
  ])("a session token %j that an answer or a link brings leaves %j stored", async (token, stored) => {
    const store = await import("./tokenStore");
    localStorage.setItem("quillory_auth_token", "earlier");
    store.keepSessionToken(token);
    expect(store.getAuthToken()).toBe(stored);
  });
});

describe("reading a sign-in link, for any link", () => {
  const LINK = "quillory://auth/callback";
  const anyText = fc.string({ unit: "binary" });

  test("a link's token comes back exactly as it was put in, whatever else the link carries", async () => {
    const { readSignInLinkToken } = await import("./authClient");
    const other = fc.tuple(anyText.filter((name) => name !== "token"), anyText);
    fc.assert(
      fc.property(fc.array(other, { maxLength: 3 }), fc.string({ unit: "binary", minLength: 1 }), fc.array(fc.tuple(anyText, anyText), { maxLength: 2 }), fc.option(anyText), (before, token, after, fragment) => {
        const query = new URLSearchParams([...before, ["token", token], ...after]);
        const link = `${LINK}?${query}${fragment === null ? "" : `#${fragment}`}`;
        expect(readSignInLinkToken(link)).toBe(token);
      }),
    );
  });

  test("a text that is not the link itself up to its query or fragment carries no token", async () => {
    const { readSignInLinkToken } = await import("./authClient");
    // The link with one character changed, inserted or removed, then anything or a token.
    const rest = fc.oneof(anyText, anyText.map((t) => `?token=t${encodeURIComponent(t)}`));
    const nearLink = fc
      .tuple(fc.oneof(fc.nat(LINK.length), fc.constant(LINK.length)), fc.nat(2), fc.string({ maxLength: 1 }), rest)
      .map(([at, edit, ch, rest]) => LINK.slice(0, at) + (edit === 1 ? "" : ch) + LINK.slice(edit === 0 ? at : at + 1) + rest);
    fc.assert(
      fc.property(fc.oneof(nearLink, anyText), (text) => {
        const exact = text === LINK || text.startsWith(`${LINK}?`) || text.startsWith(`${LINK}#`);
        if (!exact) expect(readSignInLinkToken(text)).toBeUndefined();
      }),
      { numRuns: 1000 },
    );
  });
});
