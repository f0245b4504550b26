import "../../tests/testing";
import i18n from "../i18n";
import { act, fireEvent, render, screen, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, test, vi } from "vitest";
import type { LinkSignIn } from "../flow/useLinkSignIn";
import { CONFIRM_DELAY_MS, SignInLinkDialog } from "./SignInLinkDialog";

const ANN: LinkSignIn = { step: "confirm", token: "ann-token", email: "ann@example.com" };
const MALLORY: LinkSignIn = { step: "confirm", token: "mallory-token", email: "mallory@example.com" };

beforeEach(async () => {
  await i18n.changeLanguage("en");
  vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout"] });
});

afterEach(() => {
  vi.useRealTimers();
});

function setup(linkSignIn: LinkSignIn) {
  const onConfirm = vi.fn();
  const onDismiss = vi.fn();
  const card = (shown: LinkSignIn) => <SignInLinkDialog linkSignIn={shown} signedIn onConfirm={onConfirm} onDismiss={onDismiss} />;
  const { rerender } = render(card(linkSignIn));
  return {
    onConfirm,
    onDismiss,
    show: (next: LinkSignIn) => rerender(card(next)),
    confirm: () => within(screen.getByRole("dialog")).getByRole("button", { name: "Sign in" }),
  };
}

// Plain events here: the pointer and keyboard simulation waits on timers, which are fake in these
// tests; keys are pressed in the page tests, in a real browser.
const pass = (ms: number) => act(() => vi.advanceTimersByTimeAsync(ms));
const click = (button: HTMLElement) => act(() => void fireEvent.click(button));

// The first render loads the catalogue: longer than the default five seconds on a busy machine.
describe("the confirmation waits until the card has named one account for a second", { timeout: 30_000 }, () => {
  test("a click before then does nothing, the button looks disabled; after it, it confirms", async () => {
    const { onConfirm, onDismiss, confirm } = setup(ANN);
    expect(confirm()).toHaveAttribute("aria-disabled", "true");
    expect(confirm()).toHaveClass("aria-disabled:opacity-50");
    await click(confirm());
    await pass(CONFIRM_DELAY_MS - 10);
    await click(confirm());
    expect(onConfirm).not.toHaveBeenCalled();
    expect(confirm()).toHaveAttribute("aria-disabled", "true");

    await pass(10);
    expect(confirm()).toHaveAttribute("aria-disabled", "false");
    await click(confirm());
    expect(onConfirm).toHaveBeenCalledTimes(1);
    expect(onDismiss).not.toHaveBeenCalled();
  });

  // The first card has been up long enough to confirm; a new link takes its place under the pointer.
  test.each([
    ["another account's link", MALLORY],
    ["the same link naming another address", { ...ANN, email: "mallory@example.com" }],
    ["another link of the same address", { ...ANN, token: "other-token" }],
  ])("%s in its place waits anew: clicks 80 ms and 500 ms after it do nothing, one after a second confirms it", async (_name, next) => {
    const { onConfirm, show, confirm } = setup(ANN);
    await pass(CONFIRM_DELAY_MS);
    expect(confirm()).toHaveAttribute("aria-disabled", "false");

    show(next);
    expect(confirm()).toHaveAttribute("aria-disabled", "true");
    await pass(80);
    await click(confirm());
    await pass(500 - 80);
    await click(confirm());
    expect(onConfirm).not.toHaveBeenCalled();

    await pass(CONFIRM_DELAY_MS - 500);
    await click(confirm());
    expect(onConfirm).toHaveBeenCalledTimes(1);
  });

  test("a card that went through the check of a newer link waits anew", async () => {
    const { onConfirm, show, confirm } = setup(ANN);
    await pass(CONFIRM_DELAY_MS);
    show({ step: "checking" });
    await pass(CONFIRM_DELAY_MS);
    show(MALLORY);
    await click(confirm());
    expect(onConfirm).not.toHaveBeenCalled();
    expect(confirm()).toHaveAttribute("aria-disabled", "true");
  });

  test("an unchanged card keeps its wait: a new render of the same account does not start it again", async () => {
    const { onConfirm, show, confirm } = setup(ANN);
    await pass(CONFIRM_DELAY_MS - 100);
    show({ ...ANN });
    await pass(100);
    await click(confirm());
    expect(onConfirm).toHaveBeenCalledTimes(1);
  });
});

test.each([
  ["the question", ANN, ["button Sign in", "button Cancel", "button Sign in", "button Cancel"]],
  ["the check", { step: "checking" } as LinkSignIn, ["button Cancel", "button Cancel", "button Cancel", "button Cancel"]],
])("Tab and Shift+Tab stay on the card's buttons (%s)", async (_name, linkSignIn, expected) => {
  render(
    <>
      <button type="button">Behind the card</button>
      <SignInLinkDialog linkSignIn={linkSignIn} signedIn onConfirm={() => {}} onDismiss={() => {}} />
    </>,
  );
  expect(screen.getByRole("button", { name: "Cancel" })).toHaveFocus();
  const walk: string[] = [];
  for (const shiftKey of [false, false, true, true]) {
    fireEvent.keyDown(document.activeElement!, { key: "Tab", shiftKey });
    walk.push(`button ${document.activeElement?.textContent}`);
  }
  expect(walk).toEqual(expected);
});
