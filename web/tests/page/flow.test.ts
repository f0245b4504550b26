// The built page in Chromium, from sign-up to a copied draft, with the bridge stand-in playing the
// native side and the service stand-in the web service; on a Mac and on another platform.
// Screenshots of every screen go to artifacts/page/flow-<platform>-<screen>.png.
import path from "node:path";
import { fileURLToPath } from "node:url";
import type { Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, test } from "vitest";
import { saveScreenshot, startHarness, type Harness, type OpenedPage } from "./harness";
import { startServiceStandIn, type ServiceStandIn } from "./serviceStandIn";

const BRIDGE_STAND_IN = path.join(path.dirname(fileURLToPath(import.meta.url)), "bridgeStandIn.js");
// The service address the page is built with; its requests are sent on to the stand-in.
const BUILT_SERVICE = "http://127.0.0.1:8787";
const APP_VERSION = "1.2.3";
const EMAIL = "ann@example.com";
const CAPTURE_PATH = "/tmp/quillory_last_capture.png";
const CAPTURED_TEXT = "Are you coming to the team lunch on Friday?";

// Native commands as the shell would answer them. Recognition waits until the test lets it finish,
// so the reading panel can be seen.
const NATIVE_COMMANDS = `
  const bridge = window.__QUILLORY_TEST__;
  bridge.setHandler("plugin:app|version", () => ${JSON.stringify(APP_VERSION)});
  bridge.setHandler("plugin:opener|open_url", () => null);
  bridge.setHandler("open_screen_recording_settings", () => null);
  const recognise = () => new Promise((resolve) => {
    window.__finishRecognition = (text) => resolve({ text, confidence: 0.93 });
  });
  bridge.setHandler("apple_vision_ocr", recognise);
  bridge.setHandler("windows_native_ocr", recognise);
`;

const PLATFORMS = [
  { name: "mac", platform: "MacIntel", chip: "⌘ ⇧ S", hint: "Press ⌘+Shift+S to capture the message you want to reply to." },
  { name: "other", platform: "Win32", chip: "Ctrl+Shift+S", hint: "Press Ctrl+Shift+S to capture the message you want to reply to." },
];

interface App {
  opened: OpenedPage;
  page: Page;
  /** Lets the service's draft answers through; while false they are held back. */
  releaseDrafts(): void;
  holdDrafts(): void;
}

async function openApp(harness: Harness, service: ServiceStandIn, platform: string, token?: string): Promise<App> {
  const opened = await harness.open({
    platform,
    initScripts: [{ path: BRIDGE_STAND_IN }, NATIVE_COMMANDS],
    blockOutside: true,
    allowedOrigins: [BUILT_SERVICE],
  });
  let held: Promise<void> | undefined;
  let release = () => {};
  await opened.context.route(
    (url) => url.origin === BUILT_SERVICE,
    async (route) => {
      const url = new URL(route.request().url());
      if (held && url.pathname.includes("draft.create")) await held;
      await route.continue({ url: service.url + url.pathname + url.search });
    },
  );
  await opened.context.grantPermissions(["clipboard-read", "clipboard-write"], { origin: harness.origin });
  // A stored session from the start: set after the route is in place, so the start-up probe reaches the stand-in.
  if (token) {
    await opened.page.evaluate((value) => localStorage.setItem("quillory_auth_token", value), token);
    await opened.page.reload();
  }
  await opened.page.getByRole("banner").waitFor();
  return {
    opened,
    page: opened.page,
    holdDrafts: () => {
      held = new Promise((resolve) => (release = resolve));
    },
    releaseDrafts: () => {
      release();
      held = undefined;
    },
  };
}

/** The element with the keyboard focus, named as a user would find it; "none" when nothing has it. */
const focused = (page: Page) =>
  page.evaluate(() => {
    const element = document.activeElement;
    if (!element || element === document.body) return "none";
    const name =
      element instanceof HTMLSelectElement
        ? element.selectedOptions[0]?.text
        : element instanceof HTMLButtonElement
          ? (element.getAttribute("aria-label") ?? element.textContent?.trim())
          : element.getAttribute("placeholder");
    return `${element.localName} ${name ?? ""}`.trim();
  });

const emit = (page: Page, event: string, payload: unknown) =>
  page.evaluate(([name, value]) => window.__QUILLORY_TEST__!.emit(name as string, value), [event, payload] as const);
const nativeCalls = (page: Page) => page.evaluate(() => window.__QUILLORY_TEST__!.calls);
const storedToken = (page: Page) => page.evaluate(() => localStorage.getItem("quillory_auth_token"));

declare global {
  interface Window {
    __QUILLORY_TEST__?: { emit(event: string, payload: unknown): number; calls: { command: string; args: unknown }[] };
    __finishRecognition?: (text: string) => void;
  }
}

describe.each(PLATFORMS)("on the $name platform ($platform)", ({ name, platform, chip, hint }) => {
  let harness: Harness;
  let service: ServiceStandIn;
  const shot = (page: Page, screen: string) => saveScreenshot(page, `flow-${name}-${screen}`);

  beforeAll(async () => {
    [harness, service] = await Promise.all([startHarness(), startServiceStandIn()]);
  });
  afterAll(async () => {
    await Promise.all([harness?.close(), service?.stop()]);
  });

  test("sign-up by e-mail code, a capture through questions to a draft, three rewrites and a copy", async () => {
    const { page, opened, holdDrafts, releaseDrafts } = await openApp(harness, service, platform);

    await expect.poll(() => page.getByText("Create an account to get started").isVisible()).toBe(true);
    await page.getByPlaceholder("Enter your email").fill(EMAIL);
    await shot(page, "sign-in-email");
    await page.getByRole("button", { name: "Send code" }).click();
    await page.getByPlaceholder("000000").waitFor();
    await shot(page, "sign-in-code");
    await page.getByPlaceholder("000000").fill(await service.otp(EMAIL));
    await page.getByRole("button", { name: "Sign in" }).click();

    await page.getByText("Ready to capture context.").waitFor();
    expect(await page.getByText(hint).isVisible()).toBe(true);
    expect(await page.getByRole("banner").getByText(chip, { exact: true }).isVisible()).toBe(true);
    await shot(page, "ready");

    await emit(page, "screenshot-captured", CAPTURE_PATH);
    await page.getByText("Reading text...").waitFor();
    await shot(page, "reading");
    holdDrafts();
    await page.evaluate((text) => window.__finishRecognition!(text), CAPTURED_TEXT);
    await page.getByText("Generating draft...").waitFor();
    await shot(page, "generating");
    releaseDrafts();

    await page.getByText("Do you want to accept or decline?").waitFor();
    await page.getByRole("button", { name: "Other..." }).click();
    await page.getByPlaceholder("Type your answer...", { exact: true }).fill("Only if it is vegetarian");
    await page.getByPlaceholder("Type your answer... (optional)").fill("Thanks for asking");
    await shot(page, "questions");
    await page.getByRole("button", { name: "Generate draft" }).click();

    // The keyboard focus always lands where the user goes next: the new draft, the next
    // instruction, the draft again once no rewrite is left and after a copy.
    const area = page.locator("textarea");
    await area.waitFor();
    const draft = await area.inputValue();
    expect(draft).toContain("Answers (round 1): Only if it is vegetarian | Thanks for asking");
    await expect.poll(() => focused(page)).toBe("textarea");

    const instructionField = "input e.g. Make it more casual, much shorter...";
    for (const [index, instruction] of ["shorter", "warmer", "sign with Ann"].entries()) {
      await expect.poll(() => page.getByText(`${3 - index}/3`, { exact: false }).isVisible()).toBe(true);
      await page.getByPlaceholder("e.g. Make it more casual, much shorter...").fill(` ${instruction} `);
      await page.getByRole("button", { name: "Adjust draft" }).click();
      await expect.poll(() => area.inputValue()).toContain(`[${instruction}]`);
      await expect.poll(() => focused(page)).toBe(index < 2 ? instructionField : "textarea");
    }
    expect(await page.getByPlaceholder("e.g. Make it more casual, much shorter...").count()).toBe(0);
    await shot(page, "draft");

    await page.getByRole("button", { name: "Copy to clipboard" }).click();
    await page.getByRole("button", { name: "Copied to clipboard!" }).waitFor();
    await expect.poll(() => focused(page)).toBe("textarea");
    expect(await page.evaluate(() => navigator.clipboard.readText())).toBe(await area.inputValue());
    expect(await area.inputValue()).toBe(`${draft}\n[shorter]\n[warmer]\n[sign with Ann]`);

    const sent = (await service.requests()).filter((request) => request.url.includes("draft.create"));
    expect(sent.map((request) => JSON.parse(request.body)["0"])).toEqual([
      { ocrText: CAPTURED_TEXT, outputLanguage: "auto", uiLanguage: "en" },
      {
        ocrText: CAPTURED_TEXT,
        outputLanguage: "en",
        uiLanguage: "en",
        clarificationAnswers: ["Only if it is vegetarian", "Thanks for asking"],
        clarificationRound: 1,
      },
    ]);
    expect(opened.pageErrors).toEqual([]);
    expect(opened.blocked).toEqual([]);
  });

  test("a sign-in link is checked, names its account, and replaces the session only when confirmed", async () => {
    const { page, opened } = await openApp(harness, service, platform);
    // Signed in by code, so the web view holds the service's cookies, which the lookup must not send.
    const email = `dora-${name}@example.com`;
    await page.getByPlaceholder("Enter your email").fill(email);
    await page.getByRole("button", { name: "Send code" }).click();
    await page.getByPlaceholder("000000").waitFor();
    await page.getByPlaceholder("000000").fill(await service.otp(email));
    await page.getByRole("button", { name: "Sign in" }).click();
    await page.getByText("Ready to capture context.").waitFor();
    expect(await opened.context.cookies()).not.toEqual([]);
    const session = await storedToken(page);

    const other = await service.mintSession("bob@example.com");
    await service.clearRequests();
    await emit(page, "deep-link://new-url", [`quillory://auth/callback?token=${encodeURIComponent(other)}`]);
    const dialog = page.getByRole("dialog");
    await dialog.getByText("bob@example.com").waitFor();
    expect(await dialog.innerText()).toContain("You will be signed out of your current account.");
    await shot(page, "link-question");
    const lookups = (await service.requests()).filter((request) => request.method === "GET");
    expect(lookups.map((request) => [request.url, request.headers.authorization, request.headers.cookie])).toEqual([
      ["/api/auth/get-session", `Bearer ${other}`, undefined],
    ]);
    await dialog.getByRole("button", { name: "Cancel" }).click();
    expect(await dialog.count()).toBe(0);
    expect(await storedToken(page)).toBe(session);

    await emit(page, "deep-link://new-url", ["quillory://auth/callback?token=garbage"]);
    await dialog.getByText("This sign-in link is invalid or has expired.").waitFor();
    await shot(page, "link-refused");
    await dialog.getByRole("button", { name: "Close" }).click();
    expect(await storedToken(page)).toBe(session);

    await emit(page, "deep-link://new-url", [`quillory://auth/callback?token=${encodeURIComponent(other)}`]);
    await dialog.getByRole("button", { name: "Sign in" }).click();
    expect(await dialog.count()).toBe(0);
    expect(await storedToken(page)).toBe(other);
    expect(await page.getByText("Ready to capture context.").isVisible()).toBe(true);
    expect(opened.pageErrors).toEqual([]);
  });

  test("a sign-in card takes no click or key until it has named one account for a second, and keeps Tab inside", async () => {
    const { page, opened } = await openApp(harness, service, platform, await service.mintSession(EMAIL));
    const session = await storedToken(page);
    await page.clock.install();
    const dialog = page.getByRole("dialog");
    const confirm = dialog.getByRole("button", { name: "Sign in" });
    const open = async (token: string, email: string) => {
      await emit(page, "deep-link://new-url", [`quillory://auth/callback?token=${encodeURIComponent(token)}`]);
      await dialog.getByText(email).waitFor();
    };
    const opacity = () => confirm.evaluate((button) => getComputedStyle(button).opacity);
    const clickAtConfirm = async () => {
      const box = (await confirm.boundingBox())!;
      await page.mouse.click(box.x + box.width / 2, box.y + box.height / 2);
    };

    // The user's own card, read for a second, still confirms.
    const carol = await service.mintSession("carol@example.com");
    await open(carol, "carol@example.com");
    expect([await confirm.getAttribute("aria-disabled"), await opacity()]).toEqual(["true", "0.5"]);
    await page.clock.runFor(1000);
    expect([await confirm.getAttribute("aria-disabled"), await opacity()]).toEqual(["false", "1"]);
    await clickAtConfirm();
    await expect.poll(() => storedToken(page)).toBe(carol);
    expect(await dialog.count()).toBe(0);

    // Another card takes the place of one that was up long enough: the click and the keys meant for
    // the first do nothing, Tab goes round the card's own buttons.
    await open(session!, EMAIL);
    await page.clock.runFor(1000);
    const mallory = await service.mintSession("mallory@example.com");
    await open(mallory, "mallory@example.com");
    await shot(page, "link-question-waiting");
    await page.clock.runFor(80);
    await clickAtConfirm();
    const walk: string[] = [await focused(page)];
    for (const key of ["Tab", "Tab", "Shift+Tab", "Shift+Tab"]) {
      await page.keyboard.press(key);
      walk.push(await focused(page));
    }
    expect(walk).toEqual(["button Sign in", "button Cancel", "button Sign in", "button Cancel", "button Sign in"]);
    await page.clock.runFor(500 - 80);
    await page.keyboard.press("Enter");
    await page.keyboard.press("Space");
    expect(await storedToken(page)).toBe(carol);
    expect(await dialog.getByText("mallory@example.com").isVisible()).toBe(true);

    await page.clock.runFor(1000 - 500);
    expect(await focused(page)).toBe("button Sign in");
    await page.keyboard.press("Enter");
    await expect.poll(() => storedToken(page)).toBe(mallory);
    expect(await dialog.count()).toBe(0);
    expect(opened.pageErrors).toEqual([]);
  });

  test("a stored token that cannot stand in a header is dropped at start-up, and nothing is sent with it", async () => {
    await service.clearRequests();
    const { page, opened } = await openApp(harness, service, platform, "€");
    await page.getByText("Create an account to get started").waitFor();
    expect(await storedToken(page)).toBeNull();
    expect((await service.requests()).filter((request) => request.url.startsWith("/api/trpc"))).toEqual([]);
    expect(opened.pageErrors).toEqual([]);
  });

  test("the permission notice asks for the settings page and closes to the ready panel", async () => {
    const { page } = await openApp(harness, service, platform, await service.mintSession(EMAIL));
    await page.getByText("Ready to capture context.").waitFor();
    await emit(page, "capture-failed", "SCREEN_RECORDING_PERMISSION");
    await page.getByText("Screen Recording permission required").waitFor();
    await shot(page, "permission");
    await page.getByRole("button", { name: "Open System Settings" }).click();
    await expect.poll(async () => (await nativeCalls(page)).map((call) => call.command)).toContain("open_screen_recording_settings");
    await page.getByRole("button", { name: "Close" }).click();
    await page.getByText("Ready to capture context.").waitFor();
  });

  test("the settings dialog switches to German and back", async () => {
    const { page } = await openApp(harness, service, platform, await service.mintSession(EMAIL));
    await page.getByRole("button", { name: "Settings" }).click();
    const dialog = page.getByRole("dialog");
    await dialog.getByText(`v${APP_VERSION}`).waitFor();
    await shot(page, "settings");

    await dialog.getByRole("combobox").selectOption("de");
    await dialog.getByRole("heading", { name: "Einstellungen" }).waitFor();
    expect(await dialog.getByRole("button", { name: "Abmelden" }).isVisible()).toBe(true);
    expect(await page.getByText("Bereit zum Erfassen.").isVisible()).toBe(true);
    expect(await page.evaluate(() => localStorage.getItem("quillory-language"))).toBe("de");
    // The document speaks the interface's language, so text is shaped and broken by its rules.
    expect(await page.evaluate(() => document.documentElement.lang)).toBe("de");
    await shot(page, "settings-de");

    await dialog.getByRole("combobox").selectOption("en");
    await dialog.getByRole("heading", { name: "Settings" }).waitFor();
    expect(await dialog.getByRole("combobox").inputValue()).toBe("en");
    expect(await page.evaluate(() => document.documentElement.lang)).toBe("en");
    await dialog.getByRole("button", { name: "Close" }).click();
    expect(await page.getByRole("dialog").count()).toBe(0);
  });

  test("the settings dialog takes the focus, keeps Tab inside and gives it back when it closes", async () => {
    const { page } = await openApp(harness, service, platform, await service.mintSession(EMAIL));
    await page.getByRole("button", { name: "Settings" }).click();
    await page.getByRole("dialog").waitFor();
    await expect.poll(() => focused(page)).toBe("select English");
    const walk: string[] = [];
    for (const key of ["Tab", "Tab", "Tab", "Shift+Tab", "Shift+Tab"]) {
      await page.keyboard.press(key);
      walk.push(await focused(page));
    }
    expect(walk).toEqual(["button Logout", "button Close", "select English", "button Close", "button Logout"]);

    // Neither a press on the dimmed layer nor Escape closes it or takes the focus away.
    await page.mouse.click(5, 595);
    await page.keyboard.press("Escape");
    expect(await focused(page)).toBe("button Logout");
    await page.getByRole("dialog").getByRole("button", { name: "Close" }).click();
    await expect.poll(() => focused(page)).toBe("button Settings");
  });

  test("the language select is drawn by the page as designed, not by the toolkit's theme", async () => {
    const { page } = await openApp(harness, service, platform, await service.mintSession(EMAIL));
    await page.getByRole("button", { name: "Settings" }).click();
    const select = page.getByRole("dialog").getByRole("combobox");
    await select.focus();
    const style = await select.evaluate((element) => {
      const computed = getComputedStyle(element);
      const pick = (names: string[]) => Object.fromEntries(names.map((name) => [name, computed.getPropertyValue(name)]));
      return {
        ...pick([
          "appearance", "background-color", "border-top-width", "border-top-style", "border-top-color",
          "border-top-left-radius", "border-bottom-right-radius", "padding-top", "padding-left",
          "font-size", "font-weight", "color", "outline-style",
        ]),
        ring: computed.boxShadow.split(/,(?![^(]*\))/).map((layer) => layer.trim()).filter((layer) => !layer.startsWith("rgba(0, 0, 0, 0)")),
      };
    });
    // A select whose appearance is left to the engine is painted by the toolkit's theme (grey, its
    // own arrow) in the web view whatever its border and background say.
    expect(style).toEqual({
      appearance: "none",
      "background-color": "rgb(255, 255, 255)",
      "border-top-width": "1px",
      "border-top-style": "solid",
      "border-top-color": "rgb(228, 228, 231)",
      "border-top-left-radius": "8px",
      "border-bottom-right-radius": "8px",
      "padding-top": "8px",
      "padding-left": "12px",
      "font-size": "14px",
      "font-weight": "500",
      color: "rgb(24, 24, 27)",
      "outline-style": "none",
      ring: ["rgb(212, 212, 216) 0px 0px 0px 2px"],
    });
  });

  describe("with a service that wants a newer version", () => {
    let strictService: ServiceStandIn;
    beforeAll(async () => {
      strictService = await startServiceStandIn(["--min-version", "9.0.0"]);
    });
    afterAll(async () => {
      await strictService?.stop();
    });

    test("the start-up probe leads to the update screen, which nothing leaves", async () => {
      const { page } = await openApp(harness, strictService, platform, await strictService.mintSession(EMAIL));
      await page.getByText("Update Required").waitFor();
      expect(await page.getByText("Please update to version 9.0.0 or later to continue using Quillory.").isVisible()).toBe(true);
      expect(await page.getByText(`Current version: v${APP_VERSION}`).isVisible()).toBe(true);
      expect(await page.getByRole("button", { name: "Settings" }).count()).toBe(0);
      await shot(page, "update");

      await page.getByRole("button", { name: "Download Latest Version" }).click();
      await expect
        .poll(async () => (await nativeCalls(page)).filter((call) => call.command === "plugin:opener|open_url"))
        .toEqual([{ command: "plugin:opener|open_url", args: { url: BUILT_SERVICE } }]);
      await emit(page, "screenshot-captured", CAPTURE_PATH);
      await emit(page, "deep-link://new-url", ["quillory://auth/callback?token=other"]);
      expect(await page.getByText("Update Required").isVisible()).toBe(true);
    });
  });
});
