// Whether the user is signed in, and every change of it: the sign-in view's, a sign-in link's,
// a sign-out, and the service's refusal of the stored token.
import { useCallback, useState } from "react";
import { clearAuthToken, getAuthToken, hasAuthToken, keepSessionToken } from "../auth/tokenStore";
import { readCondition } from "../rpc/conditions";
import { rpcClient } from "../rpc/rpcClient";

/**
 * `onChange` runs after each sign-in by token and each sign-out, so that nothing of the earlier
 * session stays on screen; `requireUpdate` is told when the start-up probe finds this client too old.
 */
export function useSession(onChange: () => void, requireUpdate: (minimumVersion: string) => void) {
  const [loggedIn, setLoggedIn] = useState(hasAuthToken);

  // The sign-in view has stored whatever token its answer carried.
  const signIn = useCallback(() => setLoggedIn(true), []);

  const signInWithToken = useCallback(
    (token: string) => {
      keepSessionToken(token);
      setLoggedIn(true);
      onChange();
    },
    [onChange],
  );

  const signOut = useCallback(() => {
    clearAuthToken();
    setLoggedIn(false);
    onChange();
  }, [onChange]);

  /** True while a token is stored; without one the window goes back to the sign-in screen. */
  const stillSignedIn = useCallback(() => {
    if (hasAuthToken()) return true;
    setLoggedIn(false);
    return false;
  }, []);

  /** Asks the service whether the stored token still holds, when one is stored. */
  const probeStoredSession = useCallback(() => {
    const probedToken = getAuthToken();
    if (!probedToken) return;
    rpcClient.subscription.get.query().catch((error: unknown) => {
      const condition = readCondition(error);
      if (condition?.word === "CLIENT_VERSION_TOO_OLD") requireUpdate(condition.value);
      // Only the refused token is dropped: a sign-in made while the probe ran stays.
      else if (condition?.word === "UNAUTHORIZED" && getAuthToken() === probedToken) {
        clearAuthToken();
        setLoggedIn(false);
      }
    });
  }, [requireUpdate]);

  return { loggedIn, signIn, signInWithToken, signOut, stillSignedIn, probeStoredSession };
}
