// The two service clients in Chromium against the service stand-in: the cross-origin rules that
// jsdom does not apply (preflights, credentials, the exposed set-auth-token header).
import path from "node:path";
import { afterAll, beforeAll, expect, test } from "vitest";
import { startProbePage, waitForProbe, type ProbePage } from "./probe";
import { startServiceStandIn, type ServiceStandIn } from "./serviceStandIn";

let service: ServiceStandIn;
let probe: ProbePage;

beforeAll(async () => {
  service = await startServiceStandIn();
  probe = await startProbePage("servicesProbe.ts", { env: { VITE_SERVICE_BASE_URL: service.url } });
});

afterAll(async () => {
  await probe?.close();
  await service?.stop();
});

test("sign in by code, then call the procedures with the stored token, across origins", async () => {
  const opened = await probe.harness.open({
    blockOutside: true,
    allowedOrigins: [service.url],
    initScripts: [{ path: path.join(__dirname, "bridgeStandIn.js") }, `window.__QUILLORY_TEST__.setHandler("plugin:app|version", () => "0.3.8");`],
  });
  const { page } = opened;
  await waitForProbe(opened, "__services");
  const email = "page@example.test";

  const sent = await page.evaluate((email) => window.__services.authClient.emailOtp.sendVerificationOtp({ email, type: "sign-in" }), email);
  expect(sent).toEqual({ data: { success: true }, error: null });
  const otp = await service.otp(email);
  const signedIn = await page.evaluate(({ email, otp }) => window.__services.authClient.signIn.emailOtp({ email, otp }), { email, otp });
  expect(signedIn.error).toBeNull();
  // The header is readable across origins only because the service exposes it.
  const stored = await page.evaluate(() => window.__services.tokenStore.getAuthToken());
  expect(stored).toBeTruthy();

  await service.clearRequests();
  await page.evaluate(() => window.__services.rpcClient.subscription.get.query());
  const draft = await page.evaluate(() => window.__services.rpcClient.draft.create.mutate({ ocrText: "Lunch tomorrow.", outputLanguage: "auto", uiLanguage: "en" }));
  expect(draft.status).toBe("draft");

  // The bearer and version headers need a preflight: these requests went out, so it passed.
  const requests = await service.requests();
  const origin = probe.harness.origin;
  const get = requests.find((r) => r.method === "GET")!;
  expect(get.url).toBe("/api/trpc/subscription.get?batch=1&input=%7B%7D");
  expect(get.headers).toMatchObject({ origin, authorization: `Bearer ${stored}`, "x-quillory-app-version": "0.3.8", "accept-language": "en" });
  expect(opened.blocked).toEqual([]);
  expect(opened.pageErrors).toEqual([]);
  await opened.close();
});
