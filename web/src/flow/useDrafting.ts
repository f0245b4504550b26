// Drafting: the service's draft or questions for a text, the answers to the questions, and the
// copy of the finished draft.
import { useCallback, useRef, type Dispatch } from "react";
import i18n from "../i18n";
import { readCondition } from "../rpc/conditions";
import { createDraft, type DraftRequest } from "../rpc/drafts";
import type { FlowAction, FlowState } from "./flowState";
import type { Generations } from "./generations";

/** The one answer sent when the user skips the questions; fixed, never translated. */
const SKIPPED_ANSWER = "(skipped)";
const SKIP_ROUND = 3;

interface DraftingNeeds {
  state: FlowState;
  dispatch: Dispatch<FlowAction>;
  generations: Generations;
  requireUpdate: (minimumVersion: string) => void;
  signOut: () => void;
}

export function useDrafting({ state, dispatch, generations, requireUpdate, signOut }: DraftingNeeds) {
  const textareaRef = useRef<HTMLTextAreaElement>(null);

  const generateDraft = useCallback(
    async (request: DraftRequest) => {
      const { text, round = 0 } = request;
      const isCurrent = generations.current();
      dispatch({ type: "DRAFT_GENERATING", ocrText: text });
      let answer;
      try {
        answer = await createDraft(request);
      } catch (error) {
        const condition = readCondition(error);
        if (condition?.word === "CLIENT_VERSION_TOO_OLD") requireUpdate(condition.value);
        else if (!isCurrent()) return;
        else if (condition?.word === "UNAUTHORIZED") signOut();
        else if (condition?.word === "TOKEN_LIMIT")
          dispatch({ type: "ERROR", message: i18n.t("error.tokenLimit"), code: "TOKEN_LIMIT" });
        else dispatch({ type: "ERROR", message: i18n.t("error.draftFail") });
        return;
      }
      if (!isCurrent()) return;
      if (answer === null || typeof answer !== "object") {
        dispatch({ type: "ERROR", message: i18n.t("error.draftFail") });
      } else if (answer.status === "draft") {
        dispatch({
          type: "DRAFT_DONE",
          ocrText: text,
          draft: answer.draft as string,
          contextSummary: answer.contextSummary as string,
          detectedLanguage: answer.detectedLanguage,
        });
      } else {
        dispatch({
          type: "NEEDS_CLARIFICATION",
          ocrText: text,
          // An answer without a list shows the view with no questions, so "Just generate" still leads on.
          questions: Array.isArray(answer.questions) ? answer.questions : [],
          detectedLanguage: answer.detectedLanguage,
          round: round + 1,
          contextSummary: answer.contextSummary as string,
        });
      }
    },
    [dispatch, generations, requireUpdate, signOut],
  );

  // Answered or skipped, the questions lead to the next request of the same text, in the round
  // they were asked in unless told otherwise.
  const continueAfterQuestions = (next: Pick<DraftRequest, "answers" | "round" | "extraContext">) => {
    if (state.phase !== "needs_clarification") return;
    void generateDraft({
      text: state.ocrText,
      outputLanguage: state.detectedLanguage,
      ...next,
      round: next.round ?? state.round,
    });
  };
  const answerQuestions = (answers: string[], extraContext?: string) => continueAfterQuestions({ answers, extraContext });
  const skipQuestions = (extraContext?: string) =>
    continueAfterQuestions({ answers: [SKIPPED_ANSWER], round: SKIP_ROUND, extraContext });

  const copyDraftToClipboard = useCallback(
    // The write starts before any await: the web view allows it only within the click.
    async () => navigator.clipboard.writeText(textareaRef.current?.value ?? ""),
    [],
  );

  return { textareaRef, generateDraft, answerQuestions, skipQuestions, copyDraftToClipboard };
}
