// The capture-to-draft flow of the root component: its state, its start-up listeners and probe,
// and the operations the views call.
//
// Answers arrive late and nothing is cancelled, so every capture, permission event, deep-link
// sign-in and sign-out starts a new generation; an outcome is only applied while the generation
// that made its request is still the newest. That keeps the newest capture's outcome on screen
// and keeps a sign-out's return to idle from being undone by an older request.
import { useCallback, useEffect, useReducer, useRef, useState } from "react";
import { clearAuthToken, getAuthToken, hasAuthToken, isHeaderSafeToken, setAuthToken } from "../auth/tokenStore";
import { lookUpSessionToken, readSignInLinkToken, type TokenOwner } from "../auth/authClient";
import { getAppVersion, listen, onOpenedUrls, type Unlisten } from "../bridge";
import i18n from "../i18n";
import { ocrEngine } from "../ocr";
import { readCondition } from "../rpc/conditions";
import { rpcClient, type DraftCreateInput } from "../rpc/rpcClient";
import { flowReducer, initialFlowState } from "./flowState";

/** The one answer sent when the user skips the questions; fixed, never translated. */
const SKIPPED_ANSWER = "(skipped)";
const SKIP_ROUND = 3;

const SCREEN_RECORDING_PERMISSION = "SCREEN_RECORDING_PERMISSION";

/**
 * What the window shows about the newest sign-in link: its check with the service, the question
 * whether to sign in with it, or why it cannot be used. Any program can open such a link, so only
 * the user's confirmation signs in with it, whether or not a session exists.
 */
export type LinkSignIn =
  | { step: "checking" }
  | { step: "confirm"; token: string; email?: string }
  | { step: "refused"; reason: "invalid" | "unchecked" };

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

export function useCaptureFlow() {
  const [state, dispatch] = useReducer(flowReducer, initialFlowState);
  const [loggedIn, setLoggedIn] = useState(hasAuthToken);
  const [appVersion, setAppVersion] = useState("");
  const [updateRequired, setUpdateRequired] = useState(false);
  const [requiredVersion, setRequiredVersion] = useState("");
  const [linkSignIn, setLinkSignIn] = useState<LinkSignIn>();
  const textareaRef = useRef<HTMLTextAreaElement>(null);
  const generation = useRef(0);
  // A newer link, or closing the card, makes the check of an older link moot.
  const linkAttempt = useRef(0);

  const startGeneration = useCallback(() => ++generation.current, []);

  // A too-old client stays too old, whichever request found out: this applies even to late answers.
  const requireUpdate = useCallback((minimumVersion: string) => {
    setRequiredVersion(minimumVersion);
    setUpdateRequired(true);
  }, []);

  const signOut = useCallback(() => {
    clearAuthToken();
    setLoggedIn(false);
    startGeneration();
    dispatch({ type: "RESET" });
  }, [startGeneration]);

  const generateDraft = useCallback(
    async (text: string, answers?: string[], outputLanguage?: string | null, round = 0, extraContext?: string) => {
      const request = generation.current;
      const isCurrent = () => generation.current === request;
      dispatch({ type: "DRAFT_GENERATING", ocrText: text });
      let answer;
      try {
        answer = await rpcClient.draft.create.mutate(draftInput(text, answers, outputLanguage, round, extraContext));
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
    [requireUpdate, signOut],
  );

  const handleCapture = useCallback(
    async (path: string) => {
      if (!hasAuthToken()) {
        setLoggedIn(false);
        return;
      }
      const capture = startGeneration();
      dispatch({ type: "SCREENSHOT_RECEIVED" });
      let text: string;
      try {
        ({ text } = await ocrEngine.recognize(path));
        if (generation.current !== capture) return;
        if (text.trim() === "") {
          dispatch({ type: "ERROR", message: i18n.t("error.noText") });
          return;
        }
      } catch (error) {
        console.error("OCR failed:", error);
        if (generation.current === capture) dispatch({ type: "ERROR", message: i18n.t("error.readFail") });
        return;
      }
      await generateDraft(text);
    },
    [generateDraft, startGeneration],
  );

  const offerLinkSignIn = useCallback(async (token: string) => {
    const attempt = ++linkAttempt.current;
    if (!isHeaderSafeToken(token)) {
      setLinkSignIn({ step: "refused", reason: "invalid" });
      return;
    }
    setLinkSignIn({ step: "checking" });
    let owner: TokenOwner;
    try {
      owner = await lookUpSessionToken(token);
    } catch (error) {
      console.error("Failed to check the sign-in link:", error);
      if (linkAttempt.current === attempt) setLinkSignIn({ step: "refused", reason: "unchecked" });
      return;
    }
    if (linkAttempt.current !== attempt) return;
    setLinkSignIn(owner.valid ? { step: "confirm", token, email: owner.email } : { step: "refused", reason: "invalid" });
  }, []);

  // Of several sign-in links in one list the last one counts.
  const handleOpenedUrls = useCallback(
    (urls: unknown) => {
      if (!Array.isArray(urls)) return;
      let token: string | undefined;
      for (const url of urls) {
        try {
          token = readSignInLinkToken(url) ?? token;
        } catch (error) {
          console.error("Failed to parse deep link URL:", error);
        }
      }
      if (token !== undefined) void offerLinkSignIn(token);
    },
    [offerLinkSignIn],
  );

  const dismissLinkSignIn = useCallback(() => {
    linkAttempt.current++;
    setLinkSignIn(undefined);
  }, []);

  const confirmLinkSignIn = () => {
    if (linkSignIn?.step !== "confirm") return;
    dismissLinkSignIn();
    setAuthToken(linkSignIn.token);
    setLoggedIn(true);
    startGeneration();
    dispatch({ type: "RESET" });
  };

  useEffect(() => {
    const listeners: Promise<Unlisten | undefined>[] = [];

    getAppVersion().then(setAppVersion, (error) => console.error("Failed to get the application version:", error));

    listeners.push(
      onOpenedUrls(handleOpenedUrls).catch((error) => {
        console.error("Failed to listen to deep links:", error);
        return undefined;
      }),
    );

    if (hasAuthToken()) {
      const probedToken = getAuthToken();
      rpcClient.subscription.get.query().catch((error: unknown) => {
        const condition = readCondition(error);
        if (condition?.word === "CLIENT_VERSION_TOO_OLD") requireUpdate(condition.value);
        // Only the refused token is dropped: a sign-in made while the probe ran stays.
        else if (condition?.word === "UNAUTHORIZED" && getAuthToken() === probedToken) {
          clearAuthToken();
          setLoggedIn(false);
        }
      });
    }

    listeners.push(
      listen<unknown>("capture-failed", (event) => {
        if (event.payload !== SCREEN_RECORDING_PERMISSION) return;
        startGeneration();
        dispatch({ type: "SCREEN_PERMISSION_ERROR" });
      }).catch((error) => {
        console.error("Failed to listen to capture failures:", error);
        return undefined;
      }),
    );

    listeners.push(
      listen<string>("screenshot-captured", (event) => void handleCapture(event.payload)).catch((error) => {
        console.error("Failed to listen to captures:", error);
        return undefined;
      }),
    );

    return () => {
      for (const listener of listeners) void listener.then((unlisten) => unlisten?.()).catch(() => {});
    };
  }, [handleCapture, handleOpenedUrls, requireUpdate, startGeneration]);

  const copyDraftToClipboard = useCallback(
    // The write starts before any await: the web view allows it only within the click.
    async () => navigator.clipboard.writeText(textareaRef.current?.value ?? ""),
    [],
  );

  const signIn = useCallback(() => setLoggedIn(true), []);
  const reset = useCallback(() => dispatch({ type: "RESET" }), []);

  const answerQuestions = (answers: string[], extraContext?: string) => {
    if (state.phase !== "needs_clarification") return;
    void generateDraft(state.ocrText, answers, state.detectedLanguage, state.round, extraContext);
  };
  const skipQuestions = (extraContext?: string) => {
    if (state.phase !== "needs_clarification") return;
    void generateDraft(state.ocrText, [SKIPPED_ANSWER], state.detectedLanguage, SKIP_ROUND, extraContext);
  };

  return {
    state,
    loggedIn,
    appVersion,
    updateRequired,
    requiredVersion,
    linkSignIn,
    textareaRef,
    signIn,
    signOut,
    reset,
    answerQuestions,
    skipQuestions,
    confirmLinkSignIn,
    dismissLinkSignIn,
    copyDraftToClipboard,
  };
}
