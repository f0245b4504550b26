import { describe, expect, test } from "vitest";
import { flowReducer, type FlowAction, type FlowState } from "./flowState";

const question = { question: "Tone?", type: "multiple_choice", options: ["Warm", "Formal"], allowOther: true, optional: false };

// A full state of every phase, so each action is applied to records that carry other fields.
const everyPhase: FlowState[] = [
  { phase: "idle" },
  { phase: "ocr_processing" },
  { phase: "draft_generating", ocrText: "old text" },
  { phase: "needs_clarification", ocrText: "old", questions: [question], detectedLanguage: "fr", round: 2, contextSummary: "old" },
  { phase: "draft_done", ocrText: "old", draft: "old draft", contextSummary: "old", detectedLanguage: "fr" },
  { phase: "error", message: "old message", code: "TOKEN_LIMIT" },
  { phase: "screen_permission_error" },
];

const cases: { action: FlowAction; expected: FlowState }[] = [
  { action: { type: "SCREENSHOT_RECEIVED" }, expected: { phase: "ocr_processing" } },
  { action: { type: "DRAFT_GENERATING", ocrText: "hello" }, expected: { phase: "draft_generating", ocrText: "hello" } },
  {
    action: { type: "DRAFT_DONE", ocrText: "t", draft: "d", contextSummary: "c", detectedLanguage: "ja" },
    expected: { phase: "draft_done", ocrText: "t", draft: "d", contextSummary: "c", detectedLanguage: "ja" },
  },
  {
    action: { type: "DRAFT_DONE", ocrText: "t", draft: "d", contextSummary: "c" },
    expected: { phase: "draft_done", ocrText: "t", draft: "d", contextSummary: "c", detectedLanguage: undefined },
  },
  {
    action: { type: "NEEDS_CLARIFICATION", ocrText: "t", questions: [question], detectedLanguage: "en", round: 1, contextSummary: "c" },
    expected: { phase: "needs_clarification", ocrText: "t", questions: [question], detectedLanguage: "en", round: 1, contextSummary: "c" },
  },
  { action: { type: "ERROR", message: "m" }, expected: { phase: "error", message: "m", code: undefined } },
  { action: { type: "ERROR", message: "m", code: "TOKEN_LIMIT" }, expected: { phase: "error", message: "m", code: "TOKEN_LIMIT" } },
  { action: { type: "SCREEN_PERMISSION_ERROR" }, expected: { phase: "screen_permission_error" } },
  { action: { type: "RESET" }, expected: { phase: "idle" } },
];

describe("flowReducer builds the whole state from the action alone", () => {
  test.each(cases)("$action.type → $expected.phase", ({ action, expected }) => {
    for (const before of everyPhase) {
      expect(flowReducer(before, action)).toStrictEqual(expected);
    }
  });

  test("an action carrying extra members does not pass them into the state", () => {
    const action = { type: "RESET", ocrText: "leak" } as unknown as FlowAction;
    expect(flowReducer(everyPhase[2], action)).toStrictEqual({ phase: "idle" });
  });
});
