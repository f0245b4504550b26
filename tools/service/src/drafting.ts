// Deterministic drafting, so tests can predict every answer:
// - the language is detected from the text's script: kana "ja", hangul "ko", other Han "zh", else "en";
// - a first call (no clarification answers) whose text contains "?" or "？" gets two questions;
//   every other call gets a draft;
// - a draft names its language and quotes the start of the text, the answers and the extra context;
// - a rewrite appends the instruction to the draft in brackets.

export interface CreateInput {
  ocrText: string;
  outputLanguage: string;
  uiLanguage: string;
  clarificationAnswers?: string[];
  clarificationRound?: number;
  additionalContext?: string;
}

export interface Question {
  question: string;
  type: "multiple_choice" | "free_text";
  options: string[];
  allowOther: boolean;
  optional: boolean;
}

export type CreateOutput =
  | { status: "draft"; draft: string; contextSummary: string; detectedLanguage: string }
  | { status: "needs_clarification"; questions: Question[]; contextSummary: string; detectedLanguage: string };

export function detectLanguage(text: string): string {
  if (/[\p{Script=Hiragana}\p{Script=Katakana}]/u.test(text)) return "ja";
  if (/\p{Script=Hangul}/u.test(text)) return "ko";
  if (/\p{Script=Han}/u.test(text)) return "zh";
  return "en";
}

function excerpt(text: string): string {
  const chars = [...text.trim()];
  return chars.length > 40 ? `${chars.slice(0, 40).join("")}…` : chars.join("");
}

export const QUESTIONS: Question[] = [
  { question: "Do you want to accept or decline?", type: "multiple_choice", options: ["Accept", "Decline"], allowOther: true, optional: false },
  { question: "Anything the reply should mention?", type: "free_text", options: [], allowOther: false, optional: true },
];

export function createDraft(input: CreateInput): CreateOutput {
  const detectedLanguage = detectLanguage(input.ocrText);
  const contextSummary = `A message in ${detectedLanguage}: "${excerpt(input.ocrText)}"`;
  if (input.clarificationAnswers === undefined && /[?？]/.test(input.ocrText)) {
    return { status: "needs_clarification", questions: QUESTIONS, contextSummary, detectedLanguage };
  }
  const language = input.outputLanguage === "auto" ? detectedLanguage : input.outputLanguage;
  const lines = [`Draft reply (${language}) to "${excerpt(input.ocrText)}"`];
  if (input.clarificationAnswers) lines.push(`Answers (round ${input.clarificationRound ?? 0}): ${input.clarificationAnswers.join(" | ")}`);
  if (input.additionalContext) lines.push(`Context: ${input.additionalContext}`);
  return { status: "draft", draft: lines.join("\n"), contextSummary, detectedLanguage };
}

export function adjustDraft(input: { draft: string; instruction: string; outputLanguage?: string }): { draft: string } {
  return { draft: `${input.draft}\n[${input.instruction}]` };
}
