// The card that a sign-in link brings up over the window: while the link is checked, the question
// whether to sign in with it, or why it cannot be used. The focus starts on the button that
// changes nothing, so a stray Enter never signs anyone in.
import { useId, type ReactNode } from "react";
import { useTranslation } from "react-i18next";
import type { LinkSignIn } from "../flow/useLinkSignIn";
import { dialogBackdrop, dialogCard, primaryButton, quietButton } from "./styles";

interface SignInLinkDialogProps {
  linkSignIn: LinkSignIn;
  /** A session exists, which signing in with the link ends. */
  signedIn: boolean;
  onConfirm: () => void;
  onDismiss: () => void;
}

const REFUSALS = { invalid: "linkSignIn.invalid", unchecked: "linkSignIn.unchecked" } as const;

export function SignInLinkDialog({ linkSignIn, signedIn, onConfirm, onDismiss }: SignInLinkDialogProps) {
  const { t } = useTranslation();
  const titleId = useId();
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
            <button type="button" onClick={onConfirm} className={primaryButton}>
              {t("linkSignIn.confirm")}
            </button>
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
