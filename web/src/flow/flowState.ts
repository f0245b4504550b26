// The capture-to-draft flow's state and its reducer. Every action builds the whole new state from
// the action alone, so nothing of an earlier phase can leak into the next one.
import type { ClarificationQuestion } from "../rpc/rpcClient";

export type { ClarificationQuestion };

export type FlowState =
  | { phase: "idle" }
  | { phase: "ocr_processing" }
  | { phase: "draft_generating"; ocrText: string }
  | {
      phase: "needs_clarification";
      ocrText: string;
      questions: ClarificationQuestion[];
      detectedLanguage?: string;
      round: number;
      contextSummary: string;
    }
  | { phase: "draft_done"; ocrText: string; draft: string; contextSummary: string; detectedLanguage?: string }
  | { phase: "error"; message: string; code?: string }
  | { phase: "screen_permission_error" };

export type FlowPhase = FlowState["phase"];

export type FlowAction =
  | { type: "SCREENSHOT_RECEIVED" }
  | { type: "DRAFT_GENERATING"; ocrText: string }
  | { type: "DRAFT_DONE"; ocrText: string; draft: string; contextSummary: string; detectedLanguage?: string }
  | {
      type: "NEEDS_CLARIFICATION";
      ocrText: string;
      questions: ClarificationQuestion[];
      detectedLanguage?: string;
      round: number;
      contextSummary: string;
    }
  | { type: "ERROR"; message: string; code?: string }
  | { type: "SCREEN_PERMISSION_ERROR" }
  | { type: "RESET" };

export const initialFlowState: FlowState = { phase: "idle" };

export function flowReducer(_state: FlowState, action: FlowAction): FlowState {
  switch (action.type) {
    case "SCREENSHOT_RECEIVED":
      return { phase: "ocr_processing" };
    case "DRAFT_GENERATING":
      return { phase: "draft_generating", ocrText: action.ocrText };
    case "DRAFT_DONE":
      return {
        phase: "draft_done",
        ocrText: action.ocrText,
        draft: action.draft,
        contextSummary: action.contextSummary,
        detectedLanguage: action.detectedLanguage,
      };
    case "NEEDS_CLARIFICATION":
      return {
        phase: "needs_clarification",
        ocrText: action.ocrText,
        questions: action.questions,
        detectedLanguage: action.detectedLanguage,
        round: action.round,
        contextSummary: action.contextSummary,
      };
    case "ERROR":
      return { phase: "error", message: action.message, code: action.code };
    case "SCREEN_PERMISSION_ERROR":
      return { phase: "screen_permission_error" };
    case "RESET":
      return { phase: "idle" };
  }
}
