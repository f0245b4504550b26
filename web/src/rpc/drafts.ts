// The two drafting procedures, each with the input form the service takes.
import i18n from "../i18n";
import { rpcClient, type DraftCreateInput, type DraftCreateOutput } from "./rpcClient";

function draftInput(
  text: string,
  answers: string[] | undefined,
  outputLanguage: string | null | undefined,
  round: number,
  extraContext: string | undefined,
): DraftCreateInput {
  return {
    ocrText: text,
    outputLanguage: outputLanguage ?? "auto",
    uiLanguage: i18n.language,
    ...(answers !== undefined && { clarificationAnswers: answers }),
    ...(round > 0 && { clarificationRound: round }),
    ...(extraContext !== undefined && extraContext !== "" && { additionalContext: extraContext }),
  };
}

/** The service's draft, or its questions, for a text (`draft.create`). */
export function createDraft(
  text: string,
  answers: string[] | undefined,
  outputLanguage: string | null | undefined,
  round: number,
  extraContext: string | undefined,
): Promise<DraftCreateOutput> {
  return rpcClient.draft.create.mutate(draftInput(text, answers, outputLanguage, round, extraContext));
}

/** The draft rewritten by the instruction (`draft.adjust`), or undefined when the answer holds none. */
export async function rewriteDraft(draft: string, instruction: string, outputLanguage?: string): Promise<string | undefined> {
  const answer = await rpcClient.draft.adjust.mutate({ draft, instruction, ...(outputLanguage != null && { outputLanguage }) });
  return typeof answer?.draft === "string" ? answer.draft : undefined;
}
