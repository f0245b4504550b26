// The two drafting procedures, each with the input form the service takes.
import i18n from "../i18n";
import { rpcClient, type DraftCreateInput, type DraftCreateOutput } from "./rpcClient";

/** What a draft is asked for: only the text is required, and the round is 0 unless given. */
export interface DraftRequest {
  text: string;
  answers?: string[];
  outputLanguage?: string | null;
  round?: number;
  extraContext?: string;
}

function draftInput({ text, answers, outputLanguage, round = 0, extraContext }: DraftRequest): DraftCreateInput {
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
export function createDraft(request: DraftRequest): Promise<DraftCreateOutput> {
  return rpcClient.draft.create.mutate(draftInput(request));
}

/** The draft rewritten by the instruction (`draft.adjust`), or undefined when the answer holds none. */
export async function rewriteDraft(draft: string, instruction: string, outputLanguage?: string): Promise<string | undefined> {
  const answer = await rpcClient.draft.adjust.mutate({ draft, instruction, ...(outputLanguage != null && { outputLanguage }) });
  return typeof answer?.draft === "string" ? answer.draft : undefined;
}
