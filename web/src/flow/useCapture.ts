// From a capture to its text: the captured file goes to the recogniser and its text on to drafting;
// a capture refused for lack of the screen-recording permission shows the permission notice.
import { useCallback, type Dispatch } from "react";
import { listen, type Unlisten } from "../bridge";
import i18n from "../i18n";
import { ocrEngine } from "../ocr";
import type { FlowAction } from "./flowState";
import type { Generations } from "./generations";

const SCREEN_RECORDING_PERMISSION = "SCREEN_RECORDING_PERMISSION";

interface CaptureNeeds {
  dispatch: Dispatch<FlowAction>;
  generations: Generations;
  /** True while a token is stored; a capture without one is dropped. */
  stillSignedIn: () => boolean;
  generateDraft: (request: { text: string }) => Promise<void>;
}

export function useCapture({ dispatch, generations, stillSignedIn, generateDraft }: CaptureNeeds) {
  const handleCapture = useCallback(
    async (path: string) => {
      if (!stillSignedIn()) return;
      const isCurrent = generations.start();
      dispatch({ type: "SCREENSHOT_RECEIVED" });
      let text: string;
      try {
        ({ text } = await ocrEngine.recognize(path));
        if (!isCurrent()) return;
        if (text.trim() === "") {
          dispatch({ type: "ERROR", message: i18n.t("error.noText") });
          return;
        }
      } catch (error) {
        console.error("OCR failed:", error);
        if (isCurrent()) dispatch({ type: "ERROR", message: i18n.t("error.readFail") });
        return;
      }
      await generateDraft({ text });
    },
    [dispatch, generateDraft, generations, stillSignedIn],
  );

  const listenForPermissionFailures = useCallback(
    (): Promise<Unlisten | undefined> =>
      listen<unknown>("capture-failed", (event) => {
        if (event.payload !== SCREEN_RECORDING_PERMISSION) return;
        generations.start();
        dispatch({ type: "SCREEN_PERMISSION_ERROR" });
      }).catch((error) => {
        console.error("Failed to listen to capture failures:", error);
        return undefined;
      }),
    [dispatch, generations],
  );

  const listenForCaptures = useCallback(
    (): Promise<Unlisten | undefined> =>
      listen<string>("screenshot-captured", (event) => void handleCapture(event.payload)).catch((error) => {
        console.error("Failed to listen to captures:", error);
        return undefined;
      }),
    [handleCapture],
  );

  return { listenForPermissionFailures, listenForCaptures };
}
