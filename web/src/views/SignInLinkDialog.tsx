// The card that a sign-in link brings up over the window: while the link is checked, the question
// whether to sign in with it, or why it cannot be used. The focus starts on the button that
// changes nothing, so a stray Enter never signs anyone in, and stays on the card's buttons.
import { useEffect, useId, useRef, useState, type ReactNode } from "react";
import { useTranslation } from "react-i18next";
import type { LinkSignIn } from "../flow/useLinkSignIn";
import { dialogBackdrop, dialogCard, primaryButton, quietButton } from "./styles";
import { useTabsInside } from "./useTabsInside";

/**
 * How long the question must have named the same account before its confirmation counts: any
 * program can open a link, and one that arrives while the card is open takes its place, so a click
 * or key meant for the earlier question must not confirm the newer one.
 */
export const CONFIRM_DELAY_MS = 1000;

interface SignInLinkDialogProps {
  linkSignIn: LinkSignIn;
  /** A session exists, which signing in with the link ends. */
  signedIn: boolean;
  onConfirm: () => void;
  onDismiss: () => void;
}

const REFUSALS = { invalid: "linkSignIn.invalid", unchecked: "linkSignIn.unchecked" } as const;

/** Takes no click or key until it has been shown for `CONFIRM_DELAY_MS`, and looks disabled meanwhile. */
function ConfirmButton({ label, onConfirm }: { label: string; onConfirm: () => void }) {
  const [ready, setReady] = useState(false);
  useEffect(() => {
    const timer = setTimeout(() => setReady(true), CONFIRM_DELAY_MS);
    return () => clearTimeout(timer);
  }, []);
  return (
    <button
      type="button"
      aria-disabled={!ready}
      onClick={ready ? onConfirm : undefined}
      className={`${primaryButton} aria-disabled:cursor-not-allowed aria-disabled:opacity-50 aria-disabled:hover:bg-zinc-900`}
    >
      {label}
    </button>
  );
}

export function SignInLinkDialog({ linkSignIn, signedIn, onConfirm, onDismiss }: SignInLinkDialogProps) {
  const { t } = useTranslation();
  const titleId = useId();
  const cardRef = useRef<HTMLDivElement>(null);
  useTabsInside(cardRef);
  const dismiss = (label: string) => (
    <button type="button" autoFocus onClick={onDismiss} className={quietButton}>
      {label}
    </button>
  );

  let content: ReactNode;
  switch (linkSignIn.step) {
    case "checking":
      content = (
        <>
          <p id={titleId} className="text-sm font-medium text-zinc-500">
            {t("linkSignIn.checking")}
          </p>
          {dismiss(t("linkSignIn.cancel"))}
        </>
      );
      break;
    case "confirm":
      content = (
        <>
          <h2 id={titleId} className="text-[15px] font-semibold tracking-tight text-zinc-900">
            {t("linkSignIn.title")}
          </h2>
          <p className="text-sm text-zinc-500">
            {linkSignIn.email === undefined ? (
              t("linkSignIn.unknownAccount")
            ) : (
              <>
                {t("linkSignIn.account")}
                <strong className="text-zinc-700">{linkSignIn.email}</strong>
              </>
            )}
          </p>
          {signedIn && <p className="text-sm text-zinc-500">{t("linkSignIn.replacesSession")}</p>}
          <div className="flex items-center gap-6">
            {dismiss(t("linkSignIn.cancel"))}
            {/* A new account is a new button, which waits again. */}
            <ConfirmButton key={`${linkSignIn.token}\n${linkSignIn.email ?? ""}`} label={t("linkSignIn.confirm")} onConfirm={onConfirm} />
          </div>
        </>
      );
      break;
    case "refused":
      content = (
        <>
          <p id={titleId} className="font-semibold text-zinc-900">
            {t(REFUSALS[linkSignIn.reason])}
          </p>
          {dismiss(t("settings.close"))}
        </>
      );
      break;
  }

  return (
    <div className={dialogBackdrop}>
      <div
        ref={cardRef}
        role="dialog"
        aria-modal="true"
        aria-labelledby={titleId}
        className={`${dialogCard} flex flex-col items-center gap-4 p-6 text-center`}
      >
        {content}
      </div>
    </div>
  );
}
