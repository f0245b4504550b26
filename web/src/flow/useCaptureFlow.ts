// The capture-to-draft flow of the root component: its state, its start-up listeners and probe,
// and the operations the views call. Each concern is a hook of its own; this one joins them.
import { useCallback, useEffect, useReducer } from "react";
import { flowReducer, initialFlowState } from "./flowState";
import { useGenerations } from "./generations";
import { useCapture } from "./useCapture";
import { useDrafting } from "./useDrafting";
import { useLinkSignIn } from "./useLinkSignIn";
import { useSession } from "./useSession";
import { useUpdateGate } from "./useUpdateGate";

export function useCaptureFlow() {
  const [state, dispatch] = useReducer(flowReducer, initialFlowState);
  const generations = useGenerations();

  // A change of session starts afresh: no answer to a request of the earlier one may show.
  const restart = useCallback(() => {
    generations.start();
    dispatch({ type: "RESET" });
  }, [generations]);

  const { appVersion, updateRequired, requiredVersion, requireUpdate, readAppVersion } = useUpdateGate();
  const { loggedIn, signIn, signInWithToken, signOut, stillSignedIn, probeStoredSession } = useSession(restart, requireUpdate);
  const { linkSignIn, listenForLinks, confirmLinkSignIn, dismissLinkSignIn } = useLinkSignIn(signInWithToken);
  const { textareaRef, generateDraft, answerQuestions, skipQuestions, copyDraftToClipboard } = useDrafting({
    state,
    dispatch,
    generations,
    requireUpdate,
    signOut,
  });
  const { listenForPermissionFailures, listenForCaptures } = useCapture({ dispatch, generations, stillSignedIn, generateDraft });

  // In this order: version, deep-link listener, probe, permission listener, capture listener.
  useEffect(() => {
    readAppVersion();
    const listeners = [listenForLinks()];
    probeStoredSession();
    listeners.push(listenForPermissionFailures(), listenForCaptures());
    return () => {
      for (const listener of listeners) void listener.then((unlisten) => unlisten?.()).catch(() => {});
    };
  }, [listenForCaptures, listenForLinks, listenForPermissionFailures, probeStoredSession, readAppVersion]);

  const reset = useCallback(() => dispatch({ type: "RESET" }), []);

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
