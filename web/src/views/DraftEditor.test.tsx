import "../../tests/testing";
import i18n from "../i18n";
import { act, fireEvent, render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { createRef } from "react";
import { afterEach, beforeEach, describe, expect, test, vi } from "vitest";
import { deferred } from "../../tests/testing";
import { DraftEditor } from "./DraftEditor";

const adjust = vi.hoisted(() => vi.fn());
vi.mock("../rpc/rpcClient", () => ({ rpcClient: { draft: { adjust: { mutate: adjust } } } }));

beforeEach(async () => {
  await i18n.changeLanguage("en");
  adjust.mockReset().mockImplementation(async ({ instruction }: { instruction: string }) => ({ draft: `rewritten: ${instruction}` }));
});
afterEach(() => vi.useRealTimers());

interface SetupProps {
  draft?: string;
  detectedLanguage?: string;
  onCopy?: () => Promise<void>;
}

function setup(props: SetupProps = {}) {
  const { draft = "Hello Ann,\nsee you Friday.", onCopy = vi.fn(async () => {}) } = props;
  const detectedLanguage = "detectedLanguage" in props ? props.detectedLanguage : "en";
  const textareaRef = createRef<HTMLTextAreaElement>();
  const user = userEvent.setup();
  const view = render(
    <DraftEditor contextSummary="Ann asks about Friday." draft={draft} detectedLanguage={detectedLanguage} textareaRef={textareaRef} onCopy={onCopy} />,
  );
  const area = () => textareaRef.current!;
  const instruction = () => screen.getByPlaceholderText("e.g. Make it more casual, much shorter...");
  const adjustButton = () => screen.getByRole("button", { name: /^Adjust/ });
  const counter = () => screen.queryByText(/\d\/3$/)?.textContent;
  async function rewrite(text: string) {
    await user.type(instruction(), text);
    await user.click(adjustButton());
  }
  return { ...view, user, area, instruction, adjustButton, counter, rewrite, onCopy, textareaRef };
}

test("the draft area starts with the draft and is attached to the flow's reference", () => {
  const { area } = setup();
  expect(area()).toHaveValue("Hello Ann,\nsee you Friday.");
  expect(screen.getByText("Ann asks about Friday.")).toBeInTheDocument();
});

test.each([
  { before: "nothing", after: "the draft area" },
  { before: "a field of the settings dialog", after: "that field" },
])("a new editor, with the focus on $before: $after has it", ({ before }) => {
  render(<input aria-label="elsewhere" />);
  const elsewhere = screen.getByLabelText("elsewhere");
  if (before !== "nothing") elsewhere.focus();
  const { area } = setup();
  expect(before === "nothing" ? area() : elsewhere).toHaveFocus();
});

describe("rewrites", () => {
  test("count down from 3/3; after the third the row is gone and the copy button stays", async () => {
    const { rewrite, counter, area, instruction } = setup();
    expect(counter()).toBe("Remaining tweaks: 3/3");
    await rewrite("shorter");
    expect(area()).toHaveValue("rewritten: shorter");
    expect(instruction()).toHaveValue("");
    expect(counter()).toBe("Remaining tweaks: 2/3");
    await rewrite("warmer");
    expect(counter()).toBe("Remaining tweaks: 1/3");
    await rewrite("final");
    expect(counter()).toBeUndefined();
    expect(screen.queryByPlaceholderText("e.g. Make it more casual, much shorter...")).not.toBeInTheDocument();
    expect(screen.getByRole("button", { name: "Copy to clipboard" })).toBeInTheDocument();
    expect(adjust).toHaveBeenCalledTimes(3);
  });

  test("send the area's current text untrimmed, with edits, and the instruction trimmed", async () => {
    const { user, area, rewrite } = setup({ draft: "Hi" });
    await user.type(area(), " there  ");
    await rewrite("  more casual  ");
    expect(adjust).toHaveBeenCalledWith({ draft: "Hi there  ", instruction: "more casual", outputLanguage: "en" });
  });

  test("without a detected language the request has no outputLanguage", async () => {
    const { rewrite } = setup({ detectedLanguage: undefined });
    await rewrite("shorter");
    expect(Object.keys(adjust.mock.calls[0][0])).toEqual(["draft", "instruction"]);
  });

  test.each([
    { name: "an instruction of spaces only", draft: "Hi", typed: "   ", enabled: false },
    { name: "an empty draft area", draft: "", typed: "shorter", enabled: true },
    { name: "a draft area of white space", draft: " \n ", typed: "shorter", enabled: true },
  ])("$name sends nothing", async ({ draft, typed, enabled }) => {
    const { user, instruction, adjustButton, counter } = setup({ draft });
    await user.type(instruction(), typed);
    expect(adjustButton()).toHaveProperty("disabled", !enabled);
    await user.click(adjustButton());
    expect(adjust).not.toHaveBeenCalled();
    expect(counter()).toBe("Remaining tweaks: 3/3");
  });

  test("Enter in the instruction field starts nothing", async () => {
    const { user, instruction } = setup();
    await user.type(instruction(), "shorter{Enter}");
    expect(adjust).not.toHaveBeenCalled();
  });

  test.each([
    { name: "a failed call", outcome: () => adjust.mockRejectedValueOnce(new Error("TOKEN_LIMIT")) },
    { name: "an unreadable answer", outcome: () => adjust.mockResolvedValueOnce({}) },
  ])("$name keeps text, instruction and count; the next press tries again", async ({ outcome }) => {
    outcome();
    const { user, area, instruction, adjustButton, counter } = setup({ draft: "Hi" });
    await user.type(instruction(), "shorter");
    await user.click(adjustButton());
    expect(area()).toHaveValue("Hi");
    expect(instruction()).toHaveValue("shorter");
    expect(counter()).toBe("Remaining tweaks: 3/3");
    expect(adjustButton()).toHaveTextContent("Adjust draft");
    await user.click(adjustButton());
    expect(area()).toHaveValue("rewritten: shorter");
    expect(counter()).toBe("Remaining tweaks: 2/3");
  });

  test("while one runs the field and button are disabled, and text typed meanwhile is replaced", async () => {
    const pending = deferred<{ draft: string }>();
    adjust.mockReturnValueOnce(pending.promise);
    const { user, area, instruction, adjustButton, rewrite } = setup({ draft: "Hi" });
    await rewrite("shorter");
    expect(adjustButton()).toHaveTextContent("Adjusting...");
    expect(adjustButton()).toBeDisabled();
    expect(instruction()).toBeDisabled();
    await user.type(area(), " typed meanwhile");
    await act(async () => pending.resolve({ draft: "Short." }));
    expect(area()).toHaveValue("Short.");
    expect(adjustButton()).toHaveTextContent("Adjust draft");
  });

  test("an answer that arrives after the editor is gone never reaches the next editor", async () => {
    const pending = deferred<{ draft: string }>();
    adjust.mockReturnValueOnce(pending.promise);
    const textareaRef = createRef<HTMLTextAreaElement>();
    const user = userEvent.setup();
    const editor = (draft: string) => (
      <DraftEditor key={draft} contextSummary="" draft={draft} textareaRef={textareaRef} onCopy={async () => {}} />
    );
    const { rerender } = render(editor("first"));
    await user.type(screen.getByPlaceholderText("e.g. Make it more casual, much shorter..."), "shorter");
    await user.click(screen.getByRole("button", { name: "Adjust draft" }));
    rerender(editor("second"));
    await act(async () => pending.resolve({ draft: "late rewrite" }));
    expect(textareaRef.current).toHaveValue("second");
    expect(screen.getByText(/^Remaining tweaks: /)).toHaveTextContent("3/3");
  });
});

describe("copy", () => {
  // Plain clicks here: the pointer simulation waits on timers, which are fake in this test.
  const click = (name: string) => act(async () => void fireEvent.click(screen.getByRole("button", { name })));

  test("shows the confirmation for 2000 ms after each successful copy, without cancelling earlier timers", async () => {
    vi.useFakeTimers();
    const { onCopy } = setup();
    await click("Copy to clipboard");
    expect(onCopy).toHaveBeenCalledTimes(1);
    expect(screen.getByRole("button", { name: "Copied to clipboard!" })).toBeInTheDocument();
    await act(async () => vi.advanceTimersByTime(1000));
    await click("Copied to clipboard!");
    expect(onCopy).toHaveBeenCalledTimes(2);
    await act(async () => vi.advanceTimersByTime(999));
    expect(screen.getByRole("button", { name: "Copied to clipboard!" })).toBeInTheDocument();
    await act(async () => vi.advanceTimersByTime(1));
    expect(screen.getByRole("button", { name: "Copy to clipboard" })).toBeInTheDocument();
  });

  test("a failed copy keeps the label", async () => {
    const onCopy = vi.fn(async () => Promise.reject(new Error("denied")));
    setup({ onCopy });
    await click("Copy to clipboard");
    expect(onCopy).toHaveBeenCalledTimes(1);
    expect(screen.getByRole("button", { name: "Copy to clipboard" })).toBeInTheDocument();
  });
});

test("a language switch changes the texts at once and keeps the state and the area's text", async () => {
  const { user, area, rewrite, instruction, counter } = setup({ draft: "Hi" });
  await rewrite("shorter");
  await user.type(area(), "!");
  const field = instruction();
  await user.type(field, "keep me");
  await act(async () => void (await i18n.changeLanguage("de")));
  expect(screen.queryByRole("button", { name: "Copy to clipboard" })).not.toBeInTheDocument();
  expect(field).not.toHaveAttribute("placeholder", "e.g. Make it more casual, much shorter...");
  expect(area()).toHaveValue("rewritten: shorter!");
  expect(field).toHaveValue("keep me");
  expect(counter()).toMatch(/2\/3$/);
  expect(counter()).not.toMatch(/^Remaining tweaks: /);
});
