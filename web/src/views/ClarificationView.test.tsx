import "../../tests/testing";
import "../i18n";
import { render, screen, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { describe, expect, test, vi } from "vitest";
import type { ClarificationQuestion } from "../flow/flowState";
import { ClarificationView } from "./ClarificationView";

const choice = (question: string, options: string[], extra: Partial<ClarificationQuestion> = {}): ClarificationQuestion => ({
  question,
  type: "multiple_choice",
  options,
  allowOther: false,
  optional: false,
  ...extra,
});
const freeText = (question: string, optional: boolean): ClarificationQuestion => ({
  question,
  type: "free_text",
  options: [],
  allowOther: false,
  optional,
});

function setup(questions: ClarificationQuestion[]) {
  const onSubmit = vi.fn();
  const onSkip = vi.fn();
  const user = userEvent.setup();
  render(<ClarificationView contextSummary="<b>Ann</b> asks about lunch." questions={questions} onSubmit={onSubmit} onSkip={onSkip} />);
  const submit = () => screen.getByRole("button", { name: "Generate draft" });
  const card = (question: string) => screen.getByText(question).parentElement!;
  return { onSubmit, onSkip, user, submit, card };
}

test("shows the summary as text and one card per question, in order", () => {
  const { container } = render(
    <ClarificationView contextSummary="<b>Ann</b>" questions={[freeText("First?", false), choice("Second?", ["A"])]} onSubmit={vi.fn()} onSkip={vi.fn()} />,
  );
  expect(screen.getByText("<b>Ann</b>")).toBeInTheDocument();
  expect(container.querySelector("b")).toBeNull();
  expect(screen.getAllByText(/\?$/).map((node) => node.textContent)).toEqual(["First?", "Second?"]);
});

describe("\"Generate draft\"", () => {
  test.each([
    { name: "optional free-text questions only", questions: [freeText("A?", true), freeText("B?", true)], answers: ["", ""] },
    { name: "no questions", questions: [], answers: [] },
  ])("is enabled at once for $name and passes one text per question", async ({ questions, answers }) => {
    const { user, submit, onSubmit } = setup(questions);
    expect(submit()).toBeEnabled();
    await user.click(submit());
    expect(onSubmit).toHaveBeenCalledWith(answers, undefined);
  });

  test.each([
    { name: "a multiple-choice question marked optional", question: choice("Tone?", ["Warm"], { optional: true }) },
    { name: "a required free-text question", question: freeText("Why?", false) },
    { name: "a question of another type marked optional", question: { ...freeText("Odd?", true), type: "rating" } },
  ])("stays disabled for $name until it is answered", async ({ question }) => {
    const { user, submit, card } = setup([question]);
    expect(submit()).toBeDisabled();
    const answerCard = card(question.question);
    const option = within(answerCard).queryByRole("button");
    if (option) await user.click(option);
    else await user.type(within(answerCard).getByRole("textbox"), "x");
    expect(submit()).toBeEnabled();
  });

  test("a multiple-choice question without options or \"Other...\" can only be skipped", async () => {
    const { user, submit, onSkip } = setup([choice("Nothing?", [])]);
    expect(submit()).toBeDisabled();
    await user.click(screen.getByRole("button", { name: "Just generate" }));
    expect(onSkip).toHaveBeenCalledWith(undefined);
  });

  test("passes the answers untrimmed, in question order", async () => {
    const { user, submit, card, onSubmit } = setup([choice("Tone?", ["Warm", "Formal"]), freeText("Anything?", false)]);
    await user.click(within(card("Tone?")).getByRole("button", { name: "Formal" }));
    await user.type(within(card("Anything?")).getByRole("textbox"), "  thanks  ");
    await user.click(submit());
    expect(onSubmit).toHaveBeenCalledWith(["Formal", "  thanks  "], undefined);
  });
});

describe("the free-text placeholder", () => {
  test.each([
    { optional: true, placeholder: "Type your answer... (optional)" },
    { optional: false, placeholder: "Type your answer..." },
  ])("optional $optional reads \"$placeholder\"", ({ optional, placeholder }) => {
    setup([freeText("Q?", optional)]);
    expect(screen.getByRole("textbox")).toHaveAttribute("placeholder", placeholder);
  });
});

describe("options and \"Other...\"", () => {
  test("choosing marks one button; an option cannot be unchosen, only replaced", async () => {
    const { user, card } = setup([choice("Tone?", ["Warm", "Formal"], { allowOther: true })]);
    const buttons = within(card("Tone?"));
    const pressed = () => buttons.getAllByRole("button").filter((b) => b.getAttribute("aria-pressed") === "true").map((b) => b.textContent);
    await user.click(buttons.getByRole("button", { name: "Warm" }));
    await user.click(buttons.getByRole("button", { name: "Warm" }));
    expect(pressed()).toEqual(["Warm"]);
    await user.click(buttons.getByRole("button", { name: "Formal" }));
    expect(pressed()).toEqual(["Formal"]);
  });

  test("\"Other...\" empties the answer, shows a focused field, and an option replaces what was typed", async () => {
    const { user, submit, card, onSubmit } = setup([choice("Tone?", ["Warm", "Formal"], { allowOther: true })]);
    const buttons = within(card("Tone?"));
    await user.click(buttons.getByRole("button", { name: "Warm" }));
    await user.click(buttons.getByRole("button", { name: "Other..." }));
    const other = screen.getByPlaceholderText("Type your answer...");
    expect(other).toHaveValue("");
    expect(other).toHaveFocus();
    expect(submit()).toBeDisabled();

    await user.type(other, "   ");
    expect(submit()).toBeDisabled();
    await user.type(other, "Warm");
    // A typed answer equal to an option does not choose that option.
    expect(buttons.getByRole("button", { name: "Warm" })).toHaveAttribute("aria-pressed", "false");
    await user.keyboard("{Enter}");
    expect(onSubmit).not.toHaveBeenCalled();

    await user.click(buttons.getByRole("button", { name: "Other..." }));
    expect(screen.getByPlaceholderText("Type your answer...")).toHaveValue("");

    await user.type(screen.getByPlaceholderText("Type your answer..."), "Chatty");
    await user.click(buttons.getByRole("button", { name: "Formal" }));
    expect(screen.queryByPlaceholderText("Type your answer...")).not.toBeInTheDocument();
    await user.click(submit());
    expect(onSubmit).toHaveBeenCalledWith(["Formal"], undefined);
  });
});

describe("extra context", () => {
  test("is revealed for good and focused", async () => {
    const { user } = setup([]);
    await user.click(screen.getByRole("button", { name: "+ Add more context" }));
    expect(screen.queryByRole("button", { name: "+ Add more context" })).not.toBeInTheDocument();
    expect(screen.getByPlaceholderText("Add any extra context...")).toHaveFocus();
  });

  test.each([
    { typed: "   ", passed: "   " },
    { typed: "x{Backspace}", passed: undefined },
  ])("typing \"$typed\" passes $passed to both buttons", async ({ typed, passed }) => {
    const { user, submit, onSubmit, onSkip } = setup([freeText("A?", true)]);
    await user.click(screen.getByRole("button", { name: "+ Add more context" }));
    await user.type(screen.getByPlaceholderText("Add any extra context..."), typed);
    await user.click(submit());
    await user.click(screen.getByRole("button", { name: "Just generate" }));
    expect(onSubmit).toHaveBeenCalledWith([""], passed);
    expect(onSkip).toHaveBeenCalledWith(passed);
  });

  test("\"Just generate\" passes only the extra context, not the answers given", async () => {
    const { user, onSkip, card } = setup([freeText("A?", false)]);
    await user.type(within(card("A?")).getByRole("textbox"), "an answer");
    await user.click(screen.getByRole("button", { name: "+ Add more context" }));
    await user.type(screen.getByPlaceholderText("Add any extra context..."), "It is urgent");
    await user.click(screen.getByRole("button", { name: "Just generate" }));
    expect(onSkip).toHaveBeenCalledWith("It is urgent");
  });
});
