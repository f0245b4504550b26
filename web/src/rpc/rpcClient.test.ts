import fc from "fast-check";
import { createServer } from "node:http";
import type { AddressInfo } from "node:net";
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, test, vi } from "vitest";
import { startServiceStandIn, type ServiceStandIn } from "../../tests/page/serviceStandIn";
import { failureAtDeadline, startStallingService, type Stall } from "../../tests/stallingService";
import { installBridgeStandIn, uninstallBridgeStandIn } from "../../tests/standIn";
import { CONDITION_WORDS, messageOf, readCondition } from "./conditions";

type RpcModule = typeof import("./rpcClient");

/** The client as the page creates it, pointed at `baseUrl`. */
async function loadFor(baseUrl: string): Promise<RpcModule> {
  vi.stubEnv("VITE_SERVICE_BASE_URL", baseUrl);
  vi.resetModules();
  const module = await import("./rpcClient");
  vi.unstubAllEnvs();
  return module;
}

const failureText = (outcome: PromiseSettledResult<unknown>) => (outcome.status === "rejected" ? messageOf(outcome.reason) : undefined);
const hasNoConditionWord = (text: string | undefined) => text !== undefined && CONDITION_WORDS.every((word) => !text.includes(word));

let appVersion: () => unknown;
beforeEach(() => {
  localStorage.clear();
  appVersion = () => "0.3.8";
  installBridgeStandIn({ "plugin:app|version": () => appVersion() });
});
afterEach(uninstallBridgeStandIn);

describe("against the service", () => {
  let service: ServiceStandIn;
  let rpc: RpcModule["rpcClient"];
  let token: string;

  beforeAll(async () => {
    service = await startServiceStandIn(["--min-version", "0.3.0", "--token-limit", "40"]);
    rpc = (await loadFor(service.url)).rpcClient;
    token = await service.mintSession("ann@example.test");
  });
  afterAll(() => service?.stop());
  beforeEach(async () => {
    localStorage.setItem("quillory_auth_token", token);
    await service.clearRequests();
  });

  test("a lone subscription.get is a GET without body or content-type, carrying the three headers", async () => {
    await expect(rpc.subscription.get.query()).resolves.toBeDefined();
    const [request, ...others] = await service.requests();
    expect(others).toEqual([]);
    expect(request).toMatchObject({ method: "GET", url: "/api/trpc/subscription.get?batch=1&input=%7B%7D", body: "" });
    expect(request.headers["content-type"]).toBeUndefined();
    expect(request.headers).toMatchObject({ "accept-language": "en", "x-quillory-app-version": "0.3.8", authorization: `Bearer ${token}` });
  });

  test("the first draft.create carries exactly the text and the two languages", async () => {
    const answer = await rpc.draft.create.mutate({ ocrText: "See you at noon.", outputLanguage: "auto", uiLanguage: "de", additionalContext: undefined });
    expect(answer).toMatchObject({ status: "draft", detectedLanguage: "en", draft: expect.stringContaining("See you at noon.") });
    const [request] = await service.requests();
    expect(request).toMatchObject({ method: "POST", url: "/api/trpc/draft.create?batch=1" });
    expect(request.body).toBe('{"0":{"ocrText":"See you at noon.","outputLanguage":"auto","uiLanguage":"de"}}');
    expect(request.headers["content-type"]).toBe("application/json");
  });

  test("questions, then a skip with its fixed answer and round, then a rewrite", async () => {
    const first = await rpc.draft.create.mutate({ ocrText: "明日の会議に来ますか？", outputLanguage: "auto", uiLanguage: "ja" });
    expect(first).toMatchObject({ status: "needs_clarification", detectedLanguage: "ja", questions: expect.any(Array) });
    const skipped = await rpc.draft.create.mutate({
      ocrText: "明日の会議に来ますか？", outputLanguage: "ja", uiLanguage: "ja", clarificationAnswers: ["(skipped)"], clarificationRound: 3,
    });
    expect(skipped.status).toBe("draft");
    const adjusted = await rpc.draft.adjust.mutate({ draft: skipped.draft!, instruction: "shorter", outputLanguage: "ja" });
    expect(adjusted.draft).toContain("shorter");
    const bodies = (await service.requests()).map((r) => r.body);
    expect(bodies[1]).toBe('{"0":{"ocrText":"明日の会議に来ますか？","outputLanguage":"ja","uiLanguage":"ja","clarificationAnswers":["(skipped)"],"clarificationRound":3}}');
  });

  test("calls of one kind in one turn share a request; a query and a mutation travel apart", async () => {
    await Promise.all([rpc.subscription.get.query(), rpc.subscription.get.query()]);
    await Promise.all([rpc.subscription.get.query(), rpc.draft.adjust.mutate({ draft: "Hi", instruction: "warmer" })]);
    const requests = await service.requests();
    expect(requests.map((r) => `${r.method} ${r.url}`)).toEqual([
      "GET /api/trpc/subscription.get,subscription.get?batch=1&input=%7B%7D",
      "GET /api/trpc/subscription.get?batch=1&input=%7B%7D",
      "POST /api/trpc/draft.adjust?batch=1",
    ]);
  });

  test("the service's conditions arrive as condition words", async () => {
    localStorage.removeItem("quillory_auth_token");
    const unauthorized = await rpc.subscription.get.query().catch((e: unknown) => e);
    expect(readCondition(unauthorized)).toEqual({ word: "UNAUTHORIZED", value: "" });
    expect((await service.requests())[0].headers.authorization).toBeUndefined();

    localStorage.setItem("quillory_auth_token", token);
    const tooLong = await rpc.draft.create.mutate({ ocrText: "x".repeat(41), outputLanguage: "auto", uiLanguage: "en" }).catch((e: unknown) => e);
    expect(readCondition(tooLong)?.word).toBe("TOKEN_LIMIT");

    appVersion = () => "0.2.9";
    const tooOld = await rpc.subscription.get.query().catch((e: unknown) => e);
    expect(readCondition(tooOld)).toEqual({ word: "CLIENT_VERSION_TOO_OLD", value: "0.3.0" });
  });

  test.each([["€"], ["a\u0000b"], ["a b"], ["line\nbreak"]])(
    "a stored token %j that cannot stand in a header fails every call as UNAUTHORIZED, and nothing is sent",
    async (stored) => {
      localStorage.setItem("quillory_auth_token", stored);
      const outcomes = await Promise.allSettled([
        rpc.subscription.get.query(),
        rpc.draft.create.mutate({ ocrText: "My bank PIN is 1234", outputLanguage: "auto", uiLanguage: "en" }),
      ]);
      expect(outcomes.map((outcome) => readCondition(outcome.status === "rejected" ? outcome.reason : undefined)?.word)).toEqual([
        "UNAUTHORIZED",
        "UNAUTHORIZED",
      ]);
      expect(await service.requests()).toEqual([]);
    },
  );

  test("without the shell's version the header reads unknown, after one debug line per request", async () => {
    appVersion = () => {
      throw "Command plugin:app|version not allowed by ACL";
    };
    const debug = vi.spyOn(console, "debug").mockImplementation(() => {});
    await rpc.subscription.get.query();
    await rpc.subscription.get.query();
    expect(debug).toHaveBeenCalledTimes(2);
    expect(String(debug.mock.calls[0][0])).toMatch(/not running inside the application shell/i);
    debug.mockRestore();
    expect((await service.requests()).map((r) => r.headers["x-quillory-app-version"])).toEqual(["unknown", "unknown"]);
  });
});

describe("answers the service should not give", () => {
  let next: { status: number; body: string };
  const server = createServer((req, res) => {
    req.resume();
    req.on("end", () => res.writeHead(next.status, { "content-type": "application/json" }).end(next.body));
  });
  let rpc: RpcModule["rpcClient"];

  beforeAll(async () => {
    await new Promise<void>((resolve) => server.listen(0, "127.0.0.1", resolve));
    rpc = (await loadFor(`http://127.0.0.1:${(server.address() as AddressInfo).port}`)).rpcClient;
  });
  afterAll(() => new Promise<void>((resolve) => server.close(() => resolve())));

  /** Makes `count` queries in one turn (one batch) and settles each. */
  async function batchOf(count: number, status: number, body: unknown) {
    next = { status, body: typeof body === "string" ? body : JSON.stringify(body) };
    return Promise.allSettled(Array.from({ length: count }, () => rpc.subscription.get.query()));
  }
  test("a 500 with a well-formed array fails each call with its own message", async () => {
    const outcomes = await batchOf(2, 500, [
      { error: { message: "UNAUTHORIZED", code: -32001, data: {} } },
      { error: { message: "CLIENT_VERSION_TOO_OLD:1.0.0", code: -32012 } },
    ]);
    expect(outcomes.map(failureText)).toEqual(["UNAUTHORIZED", "CLIENT_VERSION_TOO_OLD:1.0.0"]);
  });

  test("a short array resolves the calls it answers and fails the others", async () => {
    const [first, second] = await batchOf(2, 200, [{ result: { data: { plan: "x" } } }]);
    expect(first).toEqual({ status: "fulfilled", value: { plan: "x" } });
    expect(second.status).toBe("rejected");
  });

  test("a longer array answers only the calls that were made", async () => {
    const outcomes = await batchOf(1, 200, [{ result: { data: 1 } }, { result: { data: 2 } }]);
    expect(outcomes).toEqual([{ status: "fulfilled", value: 1 }]);
  });

  test.each([
    ["not JSON at all", 200, "UNAUTHORIZED"],
    ["not JSON, with an error status", 401, "<html>UNAUTHORIZED</html>"],
  ])("a body that is %s fails every call without a condition word", async (_name, status, body) => {
    const outcomes = await batchOf(2, status, body);
    expect(outcomes.map((o) => hasNoConditionWord(failureText(o)))).toEqual([true, true]);
  });

  test("malformed elements fail their calls without a condition word", async () => {
    const outcomes = await batchOf(6, 200, [
      { error: { message: "UNAUTHORIZED", code: "401" } },
      { error: { message: ["UNAUTHORIZED"], code: 401 } },
      { error: "UNAUTHORIZED" },
      { result: "UNAUTHORIZED" },
      "UNAUTHORIZED",
      { data: "TOKEN_LIMIT" },
    ]);
    expect(outcomes.map((o) => hasNoConditionWord(failureText(o)))).toEqual([true, true, true, true, true, true]);
  });

  test("a body that is not an array answers every call of the batch", async () => {
    expect((await batchOf(2, 200, { error: { message: "TOKEN_LIMIT", code: -32600 } })).map(failureText)).toEqual(["TOKEN_LIMIT", "TOKEN_LIMIT"]);
    expect(await batchOf(2, 200, { result: { data: 7 } })).toEqual([
      { status: "fulfilled", value: 7 },
      { status: "fulfilled", value: 7 },
    ]);
  });

  // What the answer readers promise for any answer: a call whose element is a well-formed error
  // fails with its message; one whose element is a result object resolves with its data; every
  // other call fails without a condition word, so a malformed answer never reads as a condition.
  test("any answer settles every call of the batch by the element the call is answered by", async () => {
    const text = fc.oneof(fc.string(), fc.constantFrom(...CONDITION_WORDS), fc.constantFrom(...CONDITION_WORDS).map((w) => `${w}:1.0.0`));
    const wellFormedError = fc.record({ error: fc.record({ code: fc.integer(), message: text, data: fc.jsonValue() }, { requiredKeys: ["code", "message"] }) });
    const result = fc.record({ result: fc.record({ data: fc.jsonValue() }, { requiredKeys: [] }) });
    const malformed = fc.oneof(
      fc.record({ error: fc.oneof(text, fc.jsonValue(), fc.record({ code: fc.oneof(text, fc.constant(null)), message: fc.oneof(text, fc.jsonValue()) })) }),
      fc.record({ result: fc.oneof(text, fc.integer(), fc.constant(null)) }),
      fc.record({ data: text }),
      text,
      fc.jsonValue(),
    );
    const element = fc.oneof(wellFormedError, result, malformed);
    const body = fc.oneof(fc.array(element, { maxLength: 5 }), element, text.filter((t) => { try { JSON.parse(t); return false; } catch { return true; } }));

    const isObject = (v: unknown): v is Record<string, unknown> => typeof v === "object" && v !== null && !Array.isArray(v);
    const isWellFormedError = (v: unknown) => isObject(v) && "error" in v && isObject(v.error) && typeof v.error.code === "number" && typeof v.error.message === "string";
    const wire = (value: unknown) => (value === undefined ? undefined : JSON.parse(JSON.stringify(value)));

    await fc.assert(
      fc.asyncProperty(body, fc.integer({ min: 1, max: 4 }), fc.constantFrom(200, 500), async (answer, count, status) => {
        const outcomes = await batchOf(count, status, typeof answer === "string" ? answer : JSON.stringify(answer));
        outcomes.forEach((outcome, i) => {
          const parsed = typeof answer === "string" ? undefined : wire(answer);
          const given = Array.isArray(parsed) ? parsed[i] : parsed;
          if (isWellFormedError(given)) {
            expect(failureText(outcome)).toBe((given as { error: { message: string } }).error.message);
          } else if (isObject(given) && !("error" in given) && isObject(given.result)) {
            expect(outcome).toEqual({ status: "fulfilled", value: given.result.data });
          } else {
            expect(hasNoConditionWord(failureText(outcome))).toBe(true);
          }
        });
      }),
      { numRuns: 150 },
    );
  });

  test("no answer at all fails the call without a condition word", async () => {
    const unreachable = (await loadFor("http://127.0.0.1:9")).rpcClient;
    const failure = await unreachable.subscription.get.query().catch((e: unknown) => e);
    expect(hasNoConditionWord(messageOf(failure))).toBe(true);
  });
});

test.each<Stall>(["silent", "short"])("a service that stalls (%s) fails the call at the deadline, without a condition word", async (stall) => {
  const service = await startStallingService(stall);
  try {
    const { rpcClient } = await loadFor(service.url);
    const failure = await failureAtDeadline(service, () =>
      rpcClient.draft.create.mutate({ ocrText: "See you at noon.", outputLanguage: "auto", uiLanguage: "en" }),
    );
    expect(hasNoConditionWord(messageOf(failure))).toBe(true);
  } finally {
    await service.close();
  }
});
