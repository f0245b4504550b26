// The capture-to-draft flow of the root component, driven through the bridge stand-in as the
// native side would drive it, with a fake web service and a fake recogniser.
import "../tests/testing";
import { act, cleanup, render, screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import fc from "fast-check";
import { afterEach, beforeEach, describe, expect, onTestFinished, test, vi } from "vitest";
import App from "./App";
import { CONFIRM_DELAY_MS } from "./views/SignInLinkDialog";
import { installBridgeStandIn, uninstallBridgeStandIn, type BridgeStandIn } from "../tests/standIn";
import i18n from "./i18n";
import { deferred } from "../tests/testing";

const service = vi.hoisted(() => ({ query: vi.fn(), create: vi.fn(), adjust: vi.fn() }));
vi.mock("./rpc/rpcClient", () => ({
  rpcClient: {
    subscription: { get: { query: service.query } },
    draft: { create: { mutate: service.create }, adjust: { mutate: service.adjust } },
  },
}));
const recognize = vi.hoisted(() => vi.fn());
vi.mock("./ocr", () => ({ ocrEngine: { name: "fake", recognize } }));
// The sign-in service's answer about a link's token; the reading of links is the real one.
const lookUp = vi.hoisted(() => vi.fn());
vi.mock("./auth/authClient", async (importOriginal) => ({
  ...(await importOriginal<typeof import("./auth/authClient")>()),
  lookUpSessionToken: lookUp,
}));

const TOKEN_KEY = "quillory_auth_token";
const CAPTURE_PATH = "/tmp/quillory_last_capture.png";

const draftAnswer = (draft: string, detectedLanguage: string | undefined = "en") => ({
  status: "draft",
  draft,
  contextSummary: "A colleague asks about Friday.",
  ...(detectedLanguage && { detectedLanguage }),
});
const questionsAnswer = (question: string, detectedLanguage?: string) => ({
  status: "needs_clarification",
  contextSummary: "A friend invites you.",
  questions: [{ question, type: "free_text", options: [], allowOther: false, optional: true }],
  ...(detectedLanguage && { detectedLanguage }),
});

let bridge: BridgeStandIn;

async function startApp({ token = "token-1" as string | null, version = "1.2.3" as string | null } = {}) {
  if (token !== null) localStorage.setItem(TOKEN_KEY, token);
  bridge = installBridgeStandIn({
    "open_screen_recording_settings": () => null,
    "plugin:opener|open_url": () => null,
  });
  if (version !== null) bridge.setHandler("plugin:app|version", () => version);
  const user = userEvent.setup();
  render(<App />);
  await waitFor(() => expect(bridge.listenerCount("screenshot-captured")).toBe(1));
  return user;
}

const emit = (event: string, payload: unknown) => act(() => void bridge.emit(event, payload));
const capture = () => emit("screenshot-captured", CAPTURE_PATH);
const signInLink = (token: string) => `quillory://auth/callback?token=${encodeURIComponent(token)}`;
const openLink = (token: string) => emit("deep-link://new-url", [signInLink(token)]);

/** Confirms the sign-in card's question once its button takes clicks. */
async function confirmLink(user: ReturnType<typeof userEvent.setup>, question: HTMLElement) {
  const button = within(question).getByRole("button", { name: "Sign in" });
  await waitFor(() => expect(button).toHaveAttribute("aria-disabled", "false"), { timeout: CONFIRM_DELAY_MS * 10 });
  await user.click(button);
}

/** Opens a sign-in link and confirms the question it brings up. */
async function signInByLink(user: ReturnType<typeof userEvent.setup>, token: string) {
  await openLink(token);
  await confirmLink(user, await screen.findByRole("dialog"));
}
const sentInputs = () => service.create.mock.calls.map(([input]) => input);

beforeEach(async () => {
  await i18n.changeLanguage("en");
  localStorage.clear();
  service.query.mockReset().mockResolvedValue({ plan: "free" });
  service.create.mockReset();
  service.adjust.mockReset();
  recognize.mockReset().mockResolvedValue({ text: "Are you free on Friday?", confidence: 0.9 });
  lookUp.mockReset().mockImplementation(async (token: string) => ({ valid: true, email: `${token}@example.com` }));
  vi.spyOn(console, "error").mockImplementation(() => {});
});

afterEach(() => {
  uninstallBridgeStandIn();
  vi.restoreAllMocks();
});

test("starts version, deep-link listener, probe, permission listener and capture listener in this order", async () => {
  let beforeProbe: unknown[] = [];
  service.query.mockImplementation(async () => {
    beforeProbe = bridge.calls.map((call) => call.args.event ?? call.command);
  });
  await startApp();
  expect(beforeProbe).toEqual(["plugin:app|version", "deep-link://new-url"]);
  expect(bridge.calls.map((call) => call.args.event ?? call.command)).toEqual([
    "plugin:app|version",
    "deep-link://new-url",
    "capture-failed",
    "screenshot-captured",
  ]);
});

describe("a capture", () => {
  test("without a stored token changes nothing but the sign-in state", async () => {
    await startApp({ token: null });
    await capture();
    expect(recognize).not.toHaveBeenCalled();
    expect(service.create).not.toHaveBeenCalled();
    expect(screen.getByText("Create an account to get started")).toBeInTheDocument();
  });

  test("recognises the captured file, shows the reading and generating panels, then the draft", async () => {
    const answer = deferred<unknown>();
    service.create.mockReturnValue(answer.promise);
    const recognition = deferred<unknown>();
    recognize.mockReturnValue(recognition.promise);
    await startApp();

    await capture();
    expect(screen.getByText("Reading text...")).toBeInTheDocument();
    expect(recognize).toHaveBeenCalledWith(CAPTURE_PATH);

    await act(async () => recognition.resolve({ text: "  Are you free on Friday?  ", confidence: 0.8 }));
    expect(screen.getByText("Generating draft...")).toBeInTheDocument();
    const [input] = sentInputs();
    // Exactly three members, in this order; the text goes as the recogniser gave it.
    expect(Object.entries(input)).toEqual([
      ["ocrText", "  Are you free on Friday?  "],
      ["outputLanguage", "auto"],
      ["uiLanguage", "en"],
    ]);

    await act(async () => answer.resolve(draftAnswer("Yes, Friday works.")));
    expect(screen.getByDisplayValue("Yes, Friday works.")).toBeInTheDocument();
    expect(screen.getByText("A colleague asks about Friday.")).toBeInTheDocument();
  });

  test.each([
    { name: "blank text", outcome: () => recognize.mockResolvedValue({ text: " \n\t ", confidence: 0 }), shown: "No text could be read from the selected area." },
    { name: "a failed recognition", outcome: () => recognize.mockRejectedValue("no such file"), shown: "Failed to read text from screen." },
    { name: "a recogniser answer without text", outcome: () => recognize.mockResolvedValue({}), shown: "Failed to read text from screen." },
  ])("$name shows the error panel and sends nothing", async ({ outcome, shown }) => {
    outcome();
    await startApp();
    await capture();
    expect(await screen.findByText(shown)).toBeInTheDocument();
    expect(service.create).not.toHaveBeenCalled();
  });

  test("a failed recognition writes its error to the console", async () => {
    recognize.mockRejectedValue("no such file");
    await startApp();
    await capture();
    await screen.findByText("Failed to read text from screen.");
    expect(console.error).toHaveBeenCalledWith("OCR failed:", "no such file");
  });

  test("a new capture discards the draft on screen at once", async () => {
    service.create.mockResolvedValueOnce(draftAnswer("First draft"));
    await startApp();
    await capture();
    await screen.findByDisplayValue("First draft");
    recognize.mockReturnValue(new Promise(() => {}));
    await capture();
    expect(screen.queryByDisplayValue("First draft")).not.toBeInTheDocument();
    expect(screen.getByText("Reading text...")).toBeInTheDocument();
  });

  test("the error panel's Close returns to the ready panel", async () => {
    service.create.mockRejectedValue(new Error("boom"));
    const user = await startApp();
    await capture();
    await screen.findByText("Failed to generate draft.");
    await user.click(screen.getByRole("button", { name: "Close" }));
    expect(screen.getByText("Ready to capture context.")).toBeInTheDocument();
  });
});

describe("clarification rounds", () => {
  async function answerWith(user: ReturnType<typeof userEvent.setup>, button: "Generate draft" | "Just generate") {
    await user.click(await screen.findByRole("button", { name: button }));
  }

  test("answers go back with round 1, then 2; the detected language becomes the output language", async () => {
    service.create
      .mockResolvedValueOnce(questionsAnswer("Which day?", "de"))
      .mockResolvedValueOnce(questionsAnswer("What time?"))
      .mockResolvedValueOnce(draftAnswer("Bis Freitag!"));
    const user = await startApp();
    await capture();
    await user.type(await screen.findByRole("textbox"), " Friday ");
    await answerWith(user, "Generate draft");
    await screen.findByText("What time?");
    await answerWith(user, "Generate draft");
    await screen.findByDisplayValue("Bis Freitag!");

    const [, second, third] = sentInputs();
    expect(Object.entries(second)).toEqual([
      ["ocrText", "Are you free on Friday?"],
      ["outputLanguage", "de"],
      ["uiLanguage", "en"],
      ["clarificationAnswers", [" Friday "]],
      ["clarificationRound", 1],
    ]);
    // The second set of questions came without a detected language.
    expect(third).toMatchObject({ outputLanguage: "auto", clarificationAnswers: [""], clarificationRound: 2 });
  });

  test("skipping sends the fixed answer with round 3, and questions after a skip are answered with 4", async () => {
    service.create
      .mockResolvedValueOnce(questionsAnswer("Which day?", "fr"))
      .mockResolvedValueOnce(questionsAnswer("What time?", "fr"))
      .mockResolvedValueOnce(draftAnswer("D'accord."));
    const user = await startApp();
    await capture();
    await user.click(await screen.findByRole("button", { name: "+ Add more context" }));
    await user.type(screen.getByPlaceholderText("Add any extra context..."), "   ");
    await answerWith(user, "Just generate");
    await screen.findByText("What time?");
    await answerWith(user, "Generate draft");
    await screen.findByDisplayValue("D'accord.");

    const [, skipped, afterSkip] = sentInputs();
    expect(skipped).toEqual({
      ocrText: "Are you free on Friday?",
      outputLanguage: "fr",
      uiLanguage: "en",
      clarificationAnswers: ["(skipped)"],
      clarificationRound: 3,
      additionalContext: "   ",
    });
    expect(afterSkip).toMatchObject({ clarificationRound: 4 });
    expect(afterSkip).not.toHaveProperty("additionalContext");
  });

  test("any status other than \"draft\", or none, leads to the questions", async () => {
    const { status: _, ...withoutStatus } = questionsAnswer("Which day?");
    service.create.mockResolvedValueOnce(withoutStatus);
    await startApp();
    await capture();
    expect(await screen.findByText("Which day?")).toBeInTheDocument();
  });

  test("an answer with no list of questions still offers \"Just generate\"", async () => {
    service.create.mockResolvedValueOnce({ status: "questions", contextSummary: "Hmm." }).mockResolvedValueOnce(draftAnswer("Ok"));
    const user = await startApp();
    await capture();
    await answerWith(user, "Just generate");
    expect(await screen.findByDisplayValue("Ok")).toBeInTheDocument();
  });
});

describe("condition words in a failed draft request", () => {
  test.each([
    { message: "CLIENT_VERSION_TOO_OLD:2.4.0", required: "2.4.0" },
    { message: "CLIENT_VERSION_TOO_OLD", required: "" },
    { message: "CLIENT_VERSION_TOO_OLD:2.4.0:beta", required: "2.4.0:beta" },
    { message: "UNAUTHORIZED and CLIENT_VERSION_TOO_OLD:9.0", required: "9.0" },
  ])("\"$message\" shows the update screen with \"$required\" and keeps the token", async ({ message, required }) => {
    service.create.mockRejectedValue(new Error(message));
    await startApp();
    await capture();
    expect(await screen.findByText("Update Required")).toBeInTheDocument();
    expect(screen.getByText(/^Please update to version/).textContent).toBe(
      `Please update to version ${required} or later to continue using Quillory.`,
    );
    expect(screen.getByText("Current version: v1.2.3")).toBeInTheDocument();
    expect(localStorage.getItem(TOKEN_KEY)).toBe("token-1");
  });

  test.each([
    { failure: new Error("UNAUTHORIZED"), name: "the word" },
    { failure: new Error("TOKEN_LIMIT but UNAUTHORIZED"), name: "the word before TOKEN_LIMIT" },
    { failure: "UNAUTHORIZED", name: "a failure that is not an error object" },
  ])("UNAUTHORIZED ($name) signs out; the next sign-in shows the ready panel", async ({ failure }) => {
    service.create.mockRejectedValue(failure);
    const user = await startApp();
    await capture();
    expect(await screen.findByText("Create an account to get started")).toBeInTheDocument();
    expect(localStorage.getItem(TOKEN_KEY)).toBeNull();
    await signInByLink(user, "token-2");
    expect(screen.getByText("Ready to capture context.")).toBeInTheDocument();
  });

  test.each([
    { outcome: () => service.create.mockRejectedValue(new Error("Input TOKEN_LIMIT exceeded")), shown: "The captured text is too long. Please select a smaller area." },
    { outcome: () => service.create.mockRejectedValue(new TypeError("Failed to fetch")), shown: "Failed to generate draft." },
    { outcome: () => service.create.mockResolvedValue(null), shown: "Failed to generate draft." },
  ])("shows \"$shown\"", async ({ outcome, shown }) => {
    outcome();
    await startApp();
    await capture();
    expect(await screen.findByText(shown)).toBeInTheDocument();
    expect(localStorage.getItem(TOKEN_KEY)).toBe("token-1");
  });

  test("the error message keeps its language when the interface switches", async () => {
    service.create.mockRejectedValue(new Error("boom"));
    const user = await startApp();
    await capture();
    await screen.findByText("Failed to generate draft.");
    await user.click(screen.getByRole("button", { name: "Settings" }));
    await user.selectOptions(screen.getByRole("combobox"), "de");
    expect(screen.queryByText("Close")).not.toBeInTheDocument();
    expect(screen.getByText("Failed to generate draft.")).toBeInTheDocument();
  });
});

describe("the start-up probe", () => {
  test.each([
    { message: "CLIENT_VERSION_TOO_OLD:3.0.0", screen: "Update Required", token: "token-1" },
    { message: "UNAUTHORIZED", screen: "Create an account to get started", token: null },
    { message: "TOKEN_LIMIT", screen: "Ready to capture context.", token: "token-1" },
    { message: "Failed to fetch", screen: "Ready to capture context.", token: "token-1" },
  ])("failing with \"$message\" shows \"$screen\"", async ({ message, screen: shown, token }) => {
    service.query.mockRejectedValue(new Error(message));
    await startApp();
    expect(await screen.findByText(shown)).toBeInTheDocument();
    expect(localStorage.getItem(TOKEN_KEY)).toBe(token);
  });

  test("is not made without a stored token", async () => {
    await startApp({ token: null });
    expect(service.query).not.toHaveBeenCalled();
  });

  // As when the program is started by a link: the link arrives while the probe is out.
  test("a late refusal does not sign out a token stored since", async () => {
    const probe = deferred<unknown>();
    service.query.mockReturnValue(probe.promise);
    const user = await startApp();
    await signInByLink(user, "fresh");
    await act(async () => probe.reject(new Error("UNAUTHORIZED")));
    expect(localStorage.getItem(TOKEN_KEY)).toBe("fresh");
    expect(screen.getByText("Ready to capture context.")).toBeInTheDocument();
  });
});

test("the update screen stays whatever happens next", async () => {
  service.query.mockRejectedValue(new Error("CLIENT_VERSION_TOO_OLD:3.0.0"));
  const user = await startApp();
  await screen.findByText("Update Required");
  expect(screen.queryByRole("button", { name: "Settings" })).not.toBeInTheDocument();

  await capture();
  await emit("capture-failed", "SCREEN_RECORDING_PERMISSION");
  await openLink("other");
  await act(async () => {});
  expect(screen.getByText("Update Required")).toBeInTheDocument();
  expect(screen.queryByRole("dialog")).not.toBeInTheDocument();

  await user.click(screen.getByRole("button", { name: "Download Latest Version" }));
  expect(bridge.calls).toContainEqual({ command: "plugin:opener|open_url", args: { url: "http://127.0.0.1:8787" } });
  expect(screen.getByText("Update Required")).toBeInTheDocument();
});

describe("sign-in links", () => {
  const dialog = () => screen.findByRole("dialog");

  test("signed out: the link's account is shown, and only the confirmation signs in", async () => {
    const user = await startApp({ token: null });
    await openLink("cat");
    const question = await dialog();
    expect(lookUp).toHaveBeenCalledWith("cat");
    expect(question).toHaveTextContent("Sign in with this link?You will be signed in as cat@example.com");
    expect(question).not.toHaveTextContent("signed out");
    expect(localStorage.getItem(TOKEN_KEY)).toBeNull();

    await confirmLink(user, question);
    expect(screen.queryByRole("dialog")).not.toBeInTheDocument();
    expect(localStorage.getItem(TOKEN_KEY)).toBe("cat");
    expect(screen.getByText("Ready to capture context.")).toBeInTheDocument();
  });

  test("signed in: a foreign link replaces nothing until confirmed; Cancel, which has the focus, keeps the session", async () => {
    service.create.mockResolvedValue(draftAnswer("A draft"));
    const user = await startApp();
    await capture();
    await screen.findByDisplayValue("A draft");

    await openLink("mallory");
    const question = await dialog();
    expect(question).toHaveTextContent("You will be signed in as mallory@example.com");
    expect(question).toHaveTextContent("You will be signed out of your current account.");
    expect(within(question).getByRole("button", { name: "Cancel" })).toHaveFocus();
    await user.keyboard("{Enter}");
    expect(screen.queryByRole("dialog")).not.toBeInTheDocument();
    expect(localStorage.getItem(TOKEN_KEY)).toBe("token-1");
    expect(screen.getByDisplayValue("A draft")).toBeInTheDocument();

    // Confirmed, the link's session replaces the draft on screen by the ready panel.
    await signInByLink(user, "mallory");
    expect(localStorage.getItem(TOKEN_KEY)).toBe("mallory");
    expect(screen.getByText("Ready to capture context.")).toBeInTheDocument();
  });

  test("an account without an address is named as the link's", async () => {
    lookUp.mockResolvedValue({ valid: true });
    await startApp({ token: null });
    await openLink("anonymous");
    expect(await dialog()).toHaveTextContent("You will be signed in to the account of this link.");
  });

  test.each([
    { name: "a token the service does not know", token: "garbage", answer: () => lookUp.mockResolvedValue({ valid: false }), asked: true, shown: "This sign-in link is invalid or has expired." },
    { name: "a token that cannot stand in a header (€)", token: "€", answer: () => {}, asked: false, shown: "This sign-in link is invalid or has expired." },
    { name: "a token that cannot stand in a header (NUL)", token: "a\u0000b", answer: () => {}, asked: false, shown: "This sign-in link is invalid or has expired." },
    { name: "a service that cannot be asked", token: "t2", answer: () => lookUp.mockRejectedValue(new TypeError("Failed to fetch")), asked: true, shown: "The sign-in link could not be checked. Please try again." },
  ])("$name: the session stays, and the window says why", async ({ token, answer, asked, shown }) => {
    answer();
    const user = await startApp();
    await openLink(token);
    const refusal = await dialog();
    expect(refusal).toHaveTextContent(shown);
    expect(within(refusal).queryByRole("button", { name: "Sign in" })).not.toBeInTheDocument();
    expect(lookUp).toHaveBeenCalledTimes(asked ? 1 : 0);
    expect(localStorage.getItem(TOKEN_KEY)).toBe("token-1");

    await user.click(within(refusal).getByRole("button", { name: "Close" }));
    expect(screen.queryByRole("dialog")).not.toBeInTheDocument();
    expect(screen.getByText("Ready to capture context.")).toBeInTheDocument();
  });

  test("a service that cannot be asked is reported on the console", async () => {
    lookUp.mockRejectedValue("offline");
    await startApp();
    await openLink("t2");
    await dialog();
    expect(console.error).toHaveBeenCalledWith("Failed to check the sign-in link:", "offline");
  });

  test("of several links in one list the last sign-in link counts", async () => {
    const user = await startApp({ token: null });
    await emit("deep-link://new-url", [
      "https://example.com/?token=x",
      signInLink("first"),
      "quillory://auth/callback?token=",
      signInLink("second"),
      "quillory://auth/callbackEVIL?token=evil",
    ]);
    await confirmLink(user, await dialog());
    expect(lookUp.mock.calls).toEqual([["second"]]);
    expect(localStorage.getItem(TOKEN_KEY)).toBe("second");
  });

  test.each([
    ["quillory://auth/callback"],
    ["quillory://auth/callback?token="],
    ["QUILLORY://auth/callback?token=t"],
    ["quillory://auth/callbackEVIL?token=t"],
    ["quillory://auth/callback/../../x?token=t"],
    ["quillory://probe/click?name=Sign%20in"],
  ])("%s is no sign-in link: nothing is asked or shown", async (url) => {
    await startApp({ token: null });
    await emit("deep-link://new-url", [url]);
    await act(async () => {});
    expect(lookUp).not.toHaveBeenCalled();
    expect(screen.queryByRole("dialog")).not.toBeInTheDocument();
    expect(screen.getByText("Create an account to get started")).toBeInTheDocument();
  });

  test("a newer link takes the place of an older one, whose late answer changes nothing", async () => {
    const older = deferred<unknown>();
    lookUp.mockReturnValueOnce(older.promise);
    const user = await startApp();
    await openLink("older");
    expect(await dialog()).toHaveTextContent("Checking the sign-in link...");
    await openLink("newer");
    expect(await screen.findByText("newer@example.com")).toBeInTheDocument();
    await act(async () => older.resolve({ valid: true, email: "older@example.com" }));
    expect(screen.queryByText("older@example.com")).not.toBeInTheDocument();

    await confirmLink(user, await dialog());
    expect(localStorage.getItem(TOKEN_KEY)).toBe("newer");
  });

  test("Cancel while the link is checked drops it", async () => {
    const check = deferred<unknown>();
    lookUp.mockReturnValueOnce(check.promise);
    const user = await startApp({ token: null });
    await openLink("slow");
    await user.click(within(await dialog()).getByRole("button", { name: "Cancel" }));
    await act(async () => check.resolve({ valid: true, email: "slow@example.com" }));
    expect(screen.queryByRole("dialog")).not.toBeInTheDocument();
    expect(localStorage.getItem(TOKEN_KEY)).toBeNull();
  });

  test("a URL that cannot be parsed is reported, and the rest of the list is still read", async () => {
    await startApp({ token: null });
    await emit("deep-link://new-url", [42, signInLink("after")]);
    await dialog();
    expect(console.error).toHaveBeenCalledWith("Failed to parse deep link URL:", expect.any(TypeError));
    expect(lookUp).toHaveBeenCalledWith("after");
  });

  test("whatever links arrive, no token that cannot stand in a header is looked up or stored", async () => {
    const isHeaderSafe = (token: string) => /^[\x21-\x7e]+$/.test(token);
    const token = fc.oneof(fc.string({ unit: "binary", minLength: 1 }), fc.stringMatching(/^[\x21-\x7e]{1,8}$/));
    const url = fc.oneof(token.map(signInLink), token.map((t) => `quillory://auth/callback?token=${t}`), fc.string(), fc.integer());
    // A clock of its own, so that the card's wait before a confirmation passes at once.
    vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout"], shouldAdvanceTime: true });
    onTestFinished(() => void vi.useRealTimers());
    await fc.assert(
      fc.asyncProperty(fc.array(url, { minLength: 1, maxLength: 3 }), async (urls) => {
        cleanup();
        uninstallBridgeStandIn();
        localStorage.clear();
        lookUp.mockClear();
        const user = await startApp({ token: null });
        await emit("deep-link://new-url", urls);
        await act(async () => {});
        const question = screen.queryByRole("dialog");
        const confirm = question && within(question).queryByRole("button", { name: "Sign in" });
        if (confirm) {
          await act(() => vi.advanceTimersByTimeAsync(CONFIRM_DELAY_MS));
          await user.click(confirm);
        }
        for (const [asked] of lookUp.mock.calls) expect(isHeaderSafe(asked)).toBe(true);
        const stored = localStorage.getItem(TOKEN_KEY);
        if (stored !== null) expect(isHeaderSafe(stored)).toBe(true);
      }),
      { numRuns: 40 },
    );
  });

  test("a listener that cannot be registered is reported on the console", async () => {
    localStorage.setItem(TOKEN_KEY, "t");
    bridge = installBridgeStandIn();
    bridge.setHandler("plugin:event|listen", (args) => {
      if (args.event === "deep-link://new-url") throw "refused";
      return 1;
    });
    render(<App />);
    await waitFor(() => expect(console.error).toHaveBeenCalledWith("Failed to listen to deep links:", "refused"));
  });
});

describe("the permission event", () => {
  test("replaces whatever is shown by the notice, whose button asks for the settings page", async () => {
    service.create.mockResolvedValue(draftAnswer("A draft"));
    const user = await startApp();
    await capture();
    await screen.findByDisplayValue("A draft");
    await emit("capture-failed", "SCREEN_RECORDING_PERMISSION");
    expect(screen.getByText("Screen Recording permission required")).toBeInTheDocument();

    await user.click(screen.getByRole("button", { name: "Open System Settings" }));
    expect(bridge.calls).toContainEqual({ command: "open_screen_recording_settings", args: {} });
    expect(screen.getByText("Screen Recording permission required")).toBeInTheDocument();

    await user.click(screen.getByRole("button", { name: "Close" }));
    expect(screen.getByText("Ready to capture context.")).toBeInTheDocument();
  });

  test("with any other payload changes nothing", async () => {
    await startApp();
    await emit("capture-failed", "SOMETHING_ELSE");
    expect(screen.getByText("Ready to capture context.")).toBeInTheDocument();
  });
});

describe("late answers", () => {
  test("an answer to an older capture never replaces the newer capture's outcome", async () => {
    const first = deferred<unknown>();
    const firstRecognition = deferred<unknown>();
    recognize.mockReturnValueOnce(firstRecognition.promise);
    service.create.mockReturnValueOnce(first.promise).mockResolvedValueOnce(draftAnswer("Second draft"));
    await startApp();

    await capture();
    await act(async () => firstRecognition.resolve({ text: "first text", confidence: 1 }));
    await capture();
    await screen.findByDisplayValue("Second draft");

    await act(async () => first.resolve({ ...draftAnswer("First draft"), contextSummary: "The first capture" }));
    expect(screen.getByDisplayValue("Second draft")).toBeInTheDocument();
    expect(screen.queryByText("The first capture")).not.toBeInTheDocument();
  });

  test("a recognition that ends after a newer capture started is dropped", async () => {
    const firstRecognition = deferred<unknown>();
    recognize.mockReturnValueOnce(firstRecognition.promise).mockResolvedValueOnce({ text: "second", confidence: 1 });
    service.create.mockResolvedValue(draftAnswer("Second draft"));
    await startApp();
    await capture();
    await capture();
    await screen.findByDisplayValue("Second draft");
    await act(async () => firstRecognition.resolve({ text: "   ", confidence: 1 }));
    expect(screen.getByDisplayValue("Second draft")).toBeInTheDocument();
    expect(service.create).toHaveBeenCalledTimes(1);
  });

  test("a draft that arrives after a permission event leaves the permission notice", async () => {
    const pending = deferred<unknown>();
    service.create.mockReturnValue(pending.promise);
    await startApp();
    await capture();
    await screen.findByText("Generating draft...");
    await emit("capture-failed", "SCREEN_RECORDING_PERMISSION");
    await act(async () => pending.resolve(draftAnswer("Late draft")));
    expect(screen.getByText("Screen Recording permission required")).toBeInTheDocument();
  });

  test.each([
    { name: "a draft", settle: (d: ReturnType<typeof deferred<unknown>>) => d.resolve(draftAnswer("Late draft")) },
    { name: "a refusal", settle: (d: ReturnType<typeof deferred<unknown>>) => d.reject(new Error("UNAUTHORIZED")) },
    { name: "a failure", settle: (d: ReturnType<typeof deferred<unknown>>) => d.reject(new Error("boom")) },
  ])("$name arriving after a sign-out and a new sign-in leaves the ready panel and the new token", async ({ settle }) => {
    const pending = deferred<unknown>();
    service.create.mockReturnValue(pending.promise);
    const user = await startApp();
    await capture();
    await screen.findByText("Generating draft...");

    await user.click(screen.getByRole("button", { name: "Settings" }));
    await user.click(screen.getByRole("button", { name: "Logout" }));
    expect(screen.getByText("Create an account to get started")).toBeInTheDocument();
    await signInByLink(user, "token-2");

    await act(async () => settle(pending));
    expect(screen.getByText("Ready to capture context.")).toBeInTheDocument();
    expect(localStorage.getItem(TOKEN_KEY)).toBe("token-2");
  });
});

describe("the signed-in screen", () => {
  test("has the brand, the shortcut chip and the settings button; the sign-in screen has only the brand", async () => {
    await startApp();
    const header = screen.getByRole("banner");
    expect(within(header).getByRole("heading", { level: 1 })).toHaveTextContent("127.0.0.1");
    expect(within(header).getByText("Ctrl+Shift+S")).toBeInTheDocument();
    expect(within(header).getByRole("button", { name: "Settings" })).toBeInTheDocument();
  });

  test("the sign-in screen's header has the brand alone", async () => {
    await startApp({ token: null });
    const header = screen.getByRole("banner");
    expect(header).toHaveTextContent(/^127\.0\.0\.1$/);
    expect(within(header).queryByRole("button")).not.toBeInTheDocument();
  });

  test("settings: version line, only the close button and Logout close it", async () => {
    const user = await startApp();
    await user.click(screen.getByRole("button", { name: "Settings" }));
    const dialog = screen.getByRole("dialog");
    await waitFor(() => expect(within(dialog).getByText("v1.2.3")).toBeInTheDocument());

    await user.click(dialog.parentElement!);
    await user.keyboard("{Escape}");
    expect(screen.getByRole("dialog")).toBeInTheDocument();

    await user.click(within(dialog).getByRole("button", { name: "Close" }));
    expect(screen.queryByRole("dialog")).not.toBeInTheDocument();

    await user.click(screen.getByRole("button", { name: "Settings" }));
    await user.click(screen.getByRole("button", { name: "Logout" }));
    expect(screen.queryByRole("dialog")).not.toBeInTheDocument();
    expect(localStorage.getItem(TOKEN_KEY)).toBeNull();
    expect(screen.getByText("Create an account to get started")).toBeInTheDocument();
    expect(screen.queryByRole("button", { name: "Settings" })).not.toBeInTheDocument();
  });

  test("without a version, the dialog shows no version line", async () => {
    const user = await startApp({ version: null });
    await user.click(screen.getByRole("button", { name: "Settings" }));
    expect(within(screen.getByRole("dialog")).queryByText(/^v/)).not.toBeInTheDocument();
  });

  test("a capture while the dialog is open leaves it open", async () => {
    recognize.mockReturnValue(new Promise(() => {}));
    const user = await startApp();
    await user.click(screen.getByRole("button", { name: "Settings" }));
    await capture();
    expect(screen.getByRole("dialog")).toBeInTheDocument();
    expect(screen.getByText("Reading text...")).toBeInTheDocument();
  });

  test("copy writes the draft area's current text, edits included", async () => {
    service.create.mockResolvedValue(draftAnswer("Draft"));
    const user = await startApp();
    await capture();
    const area = await screen.findByDisplayValue("Draft");
    await user.type(area, " edited");
    await user.click(screen.getByRole("button", { name: "Copy to clipboard" }));
    expect(await navigator.clipboard.readText()).toBe("Draft edited");
    expect(await screen.findByRole("button", { name: "Copied to clipboard!" })).toBeInTheDocument();
  });
});

test("removes its three listeners when taken down", async () => {
  bridge = installBridgeStandIn();
  const events = ["deep-link://new-url", "capture-failed", "screenshot-captured"];
  const { unmount } = render(<App />);
  await waitFor(() => expect(events.map((event) => bridge.listenerCount(event))).toEqual([1, 1, 1]));
  unmount();
  await waitFor(() => expect(events.map((event) => bridge.listenerCount(event))).toEqual([0, 0, 0]));
});
