import "../../tests/testing";
import "../i18n";
import { act, render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, beforeEach, describe, expect, test, vi } from "vitest";
import { installBridgeStandIn, uninstallBridgeStandIn } from "../../tests/standIn";
import { deferred } from "../../tests/testing";
import { SignInView } from "./SignInView";

const auth = vi.hoisted(() => ({ send: vi.fn(), signIn: vi.fn(), verify: vi.fn() }));
vi.mock("../auth/authClient", () => ({
  authClient: {
    emailOtp: { sendVerificationOtp: auth.send, verifyEmail: auth.verify },
    signIn: { emailOtp: auth.signIn },
  },
}));

const TOKEN_KEY = "quillory_auth_token";

beforeEach(() => {
  localStorage.clear();
  auth.send.mockReset().mockResolvedValue({ data: { success: true }, error: null });
  auth.signIn.mockReset().mockResolvedValue({ data: { token: "from-sign-in" }, error: null });
  auth.verify.mockReset().mockResolvedValue({ data: { token: "from-verify" }, error: null });
});
afterEach(uninstallBridgeStandIn);

function setup() {
  const onLogin = vi.fn();
  const user = userEvent.setup();
  render(<SignInView onLogin={onLogin} />);
  const emailField = () => screen.getByPlaceholderText("Enter your email");
  const codeField = () => screen.getByPlaceholderText("000000");
  async function reachCodeStep(address = "ann@example.com") {
    await user.type(emailField(), address);
    await user.click(screen.getByRole("button", { name: "Send code" }));
    await screen.findByPlaceholderText("000000");
  }
  return { onLogin, user, emailField, codeField, reachCodeStep };
}

test("a fresh view is in mode sign-up, with the focus in the e-mail field", () => {
  const { emailField } = setup();
  expect(screen.getByText("Create an account to get started")).toBeInTheDocument();
  expect(screen.getByText("Already have an account?")).toBeInTheDocument();
  expect(emailField()).toHaveFocus();
  expect(screen.getByRole("button", { name: "Send code" })).toBeDisabled();
});

describe.each([
  { mode: "sign-up", switchMode: false, subtitle: "Create an account to get started", type: "sign-in", check: auth.signIn, other: auth.verify, token: "from-sign-in" },
  { mode: "sign-in", switchMode: true, subtitle: "Sign in to start drafting replies", type: "email-verification", check: auth.verify, other: auth.signIn, token: "from-verify" },
])("mode $mode", ({ switchMode, subtitle, type, check, other, token }) => {
  test(`sends the code type "${type}" and checks with its own operation`, async () => {
    const { user, onLogin, codeField, reachCodeStep } = setup();
    if (switchMode) await user.click(screen.getByRole("button", { name: "Sign in" }));
    expect(screen.getByText(subtitle)).toBeInTheDocument();

    await reachCodeStep("  ann@example.com  ");
    expect(auth.send).toHaveBeenCalledWith({ email: "ann@example.com", type });
    expect(screen.getByText("ann@example.com", { selector: "strong" })).toBeInTheDocument();
    expect(codeField()).toHaveFocus();

    await user.type(codeField(), " 42 ");
    await user.click(screen.getByRole("button", { name: "Sign in" }));
    expect(check).toHaveBeenCalledWith({ email: "ann@example.com", otp: "42" });
    expect(other).not.toHaveBeenCalled();
    expect(onLogin).toHaveBeenCalledTimes(1);
    expect(localStorage.getItem(TOKEN_KEY)).toBe(token);
  });
});

describe("the e-mail step", () => {
  test.each([
    { typed: "   ", why: "an address of spaces only" },
    { typed: "not-an-address", why: "an address the web view's validation refuses" },
  ])("sends nothing for $why", async ({ typed }) => {
    const { user, emailField } = setup();
    await user.type(emailField(), typed);
    await user.keyboard("{Enter}");
    await user.click(screen.getByRole("button", { name: "Send code" }));
    expect(auth.send).not.toHaveBeenCalled();
  });

  test("Enter in the field submits", async () => {
    const { user, emailField } = setup();
    await user.type(emailField(), "ann@example.com{Enter}");
    expect(auth.send).toHaveBeenCalledTimes(1);
    expect(await screen.findByPlaceholderText("000000")).toBeInTheDocument();
  });

  test.each([
    { name: "an error answer", outcome: () => auth.send.mockResolvedValue({ data: null, error: { message: "nope", status: 400 } }) },
    { name: "no answer at all", outcome: () => auth.send.mockRejectedValue(new TypeError("Failed to fetch")) },
  ])("$name keeps the step and shows the send failure", async ({ outcome }) => {
    outcome();
    const { user, emailField } = setup();
    await user.type(emailField(), "ann@example.com{Enter}");
    expect(await screen.findByText("Failed to send OTP. Please try again.")).toBeInTheDocument();
    expect(emailField()).toHaveValue("ann@example.com");
    expect(screen.getByRole("button", { name: "Send code" })).toBeEnabled();
  });

  test("reads \"Sending...\" and is disabled while the request runs", async () => {
    const pending = deferred<unknown>();
    auth.send.mockReturnValue(pending.promise);
    const { user, emailField } = setup();
    await user.type(emailField(), "ann@example.com{Enter}");
    expect(screen.getByRole("button", { name: "Sending..." })).toBeDisabled();
    expect(emailField()).toBeDisabled();
    await act(async () => pending.resolve({ data: {}, error: null }));
    expect(screen.getByPlaceholderText("000000")).toBeInTheDocument();
  });

  test("a message survives a change of mode", async () => {
    auth.send.mockResolvedValue({ error: { message: "x" } });
    const { user, emailField } = setup();
    await user.type(emailField(), "ann@example.com{Enter}");
    await screen.findByText("Failed to send OTP. Please try again.");
    await user.click(screen.getByRole("button", { name: "Sign in" }));
    expect(screen.getByText("Sign in to start drafting replies")).toBeInTheDocument();
    expect(screen.getByText("Failed to send OTP. Please try again.")).toBeInTheDocument();
    expect(emailField()).toHaveValue("ann@example.com");
  });

  test.each([
    { link: "Terms of Service", url: "http://127.0.0.1:8787/terms" },
    { link: "Privacy Policy", url: "http://127.0.0.1:8787/terms#privacy" },
  ])("$link opens $url in the browser and submits nothing", async ({ link, url }) => {
    const bridge = installBridgeStandIn({ "plugin:opener|open_url": () => null });
    const { user, emailField } = setup();
    await user.type(emailField(), "ann@example.com");
    await user.click(screen.getByRole("button", { name: link }));
    expect(bridge.calls).toEqual([{ command: "plugin:opener|open_url", args: { url } }]);
    expect(auth.send).not.toHaveBeenCalled();
    expect(emailField()).toBeInTheDocument();
  });

  test("a refused link opener shows nothing", async () => {
    installBridgeStandIn({ "plugin:opener|open_url": () => { throw "not allowed"; } });
    const { user } = setup();
    await user.click(screen.getByRole("button", { name: "Terms of Service" }));
    expect(screen.queryByText("not allowed")).toBeNull();
  });
});

describe("the code step", () => {
  test("the field takes at most six characters, and any non-blank code is sent trimmed", async () => {
    const { user, codeField, reachCodeStep } = setup();
    await reachCodeStep();
    await user.type(codeField(), "ab 1234567");
    expect(codeField()).toHaveValue("ab 123");
    await user.keyboard("{Enter}");
    expect(auth.signIn).toHaveBeenCalledWith({ email: "ann@example.com", otp: "ab 123" });
  });

  test("a code of spaces only keeps the button disabled and Enter does nothing", async () => {
    const { user, codeField, reachCodeStep } = setup();
    await reachCodeStep();
    await user.type(codeField(), "   {Enter}");
    expect(screen.getByRole("button", { name: "Sign in" })).toBeDisabled();
    expect(auth.signIn).not.toHaveBeenCalled();
  });

  test.each([
    { name: "the service's own message", outcome: { error: { message: "OTP expired", status: 400 } }, shown: "OTP expired" },
    { name: "no message", outcome: { error: { status: 400 } }, shown: "Invalid code. Please try again." },
    { name: "an empty message", outcome: { error: { message: "" } }, shown: "Invalid code. Please try again." },
  ])("a refused code shows $name and keeps the code", async ({ outcome, shown }) => {
    auth.signIn.mockResolvedValue({ data: null, ...outcome });
    const { user, onLogin, codeField, reachCodeStep } = setup();
    await reachCodeStep();
    await user.type(codeField(), "123456{Enter}");
    expect(await screen.findByText(shown)).toBeInTheDocument();
    expect(codeField()).toHaveValue("123456");
    expect(onLogin).not.toHaveBeenCalled();
  });

  test("a check that gets no answer shows the invalid-code message", async () => {
    auth.signIn.mockRejectedValue(new TypeError("Failed to fetch"));
    const { user, onLogin, codeField, reachCodeStep } = setup();
    await reachCodeStep();
    await user.type(codeField(), "123456{Enter}");
    expect(await screen.findByText("Invalid code. Please try again.")).toBeInTheDocument();
    expect(onLogin).not.toHaveBeenCalled();
  });

  test("a success without a token in its data still signs in and stores nothing", async () => {
    localStorage.setItem(TOKEN_KEY, "from-header");
    auth.signIn.mockResolvedValue({ data: { user: {} }, error: null });
    const { user, onLogin, codeField, reachCodeStep } = setup();
    await reachCodeStep();
    await user.type(codeField(), "123456{Enter}");
    expect(onLogin).toHaveBeenCalledTimes(1);
    expect(localStorage.getItem(TOKEN_KEY)).toBe("from-header");
  });

  test("reads \"Verifying...\" while the check runs", async () => {
    auth.signIn.mockReturnValue(new Promise(() => {}));
    const { user, codeField, reachCodeStep } = setup();
    await reachCodeStep();
    await user.type(codeField(), "123456{Enter}");
    expect(screen.getByRole("button", { name: "Verifying..." })).toBeDisabled();
    expect(codeField()).toBeDisabled();
    expect(screen.getByRole("button", { name: "← Use a different email" })).toBeEnabled();
  });

  test("\"← Use a different email\" keeps address and mode and clears code and message", async () => {
    auth.verify.mockResolvedValue({ error: { message: "Wrong code" } });
    const { user, codeField, emailField, reachCodeStep } = setup();
    await user.click(screen.getByRole("button", { name: "Sign in" }));
    await reachCodeStep();
    await user.type(codeField(), "999999{Enter}");
    await screen.findByText("Wrong code");
    await user.click(screen.getByRole("button", { name: "← Use a different email" }));
    expect(emailField()).toHaveValue("ann@example.com");
    expect(screen.getByText("Sign in to start drafting replies")).toBeInTheDocument();
    expect(screen.queryByText("Wrong code")).not.toBeInTheDocument();
    await user.click(screen.getByRole("button", { name: "Send code" }));
    expect(await screen.findByPlaceholderText("000000")).toHaveValue("");
  });
});
