// Sign-in links: their check with the service and the user's confirmation.
import { useCallback, useState } from "react";
import { isHeaderSafeToken } from "../auth/tokenStore";
import { lookUpSessionToken, readSignInLinkToken, type TokenOwner } from "../auth/authClient";
import { onOpenedUrls, type Unlisten } from "../bridge";
import { useGenerations } from "./generations";

/**
 * What the window shows about the newest sign-in link: its check with the service, the question
 * whether to sign in with it, or why it cannot be used. Any program can open such a link, so only
 * the user's confirmation signs in with it, whether or not a session exists.
 */
export type LinkSignIn =
  | { step: "checking" }
  | { step: "confirm"; token: string; email?: string }
  | { step: "refused"; reason: "invalid" | "unchecked" };

/** `signInWithToken` is called with the token of a link the user confirmed. */
export function useLinkSignIn(signInWithToken: (token: string) => void) {
  const [linkSignIn, setLinkSignIn] = useState<LinkSignIn>();
  // A newer link, or closing the card, makes the check of an older link moot.
  const attempts = useGenerations();

  const offerLinkSignIn = useCallback(async (token: string) => {
    const isCurrent = attempts.start();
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
      if (isCurrent()) setLinkSignIn({ step: "refused", reason: "unchecked" });
      return;
    }
    if (!isCurrent()) return;
    setLinkSignIn(owner.valid ? { step: "confirm", token, email: owner.email } : { step: "refused", reason: "invalid" });
  }, [attempts]);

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

  const listenForLinks = useCallback(
    (): Promise<Unlisten | undefined> =>
      onOpenedUrls(handleOpenedUrls).catch((error) => {
        console.error("Failed to listen to deep links:", error);
        return undefined;
      }),
    [handleOpenedUrls],
  );

  const dismissLinkSignIn = useCallback(() => {
    attempts.start();
    setLinkSignIn(undefined);
  }, [attempts]);

  const confirmLinkSignIn = () => {
    if (linkSignIn?.step !== "confirm") return;
    dismissLinkSignIn();
    signInWithToken(linkSignIn.token);
  };

  return { linkSignIn, listenForLinks, confirmLinkSignIn, dismissLinkSignIn };
}
