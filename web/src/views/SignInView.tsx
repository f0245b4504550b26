// Sign-in by a one-time code sent by e-mail: the address first, then the code. The two modes
// differ here in their texts; the code type and the checking operation are the sign-in module's.
import { useState, type FormEvent } from "react";
import { useTranslation } from "react-i18next";
import { checkSignInCode, sendSignInCode, type CodeSignInMode } from "../auth/codeSignIn";
import { openInBrowser } from "../bridge";
import { SERVICE_BASE_URL } from "../config";

// The texts of each mode and the mode its link switches to.
const MODES = {
  "sign-up": {
    subtitle: "login.signUpSubtitle",
    question: "login.alreadyHaveAccount",
    link: "login.signInLink",
    other: "sign-in",
  },
  "sign-in": {
    subtitle: "login.subtitle",
    question: "login.noAccount",
    link: "login.signUpLink",
    other: "sign-up",
  },
} as const;

const fieldClass =
  "w-full rounded-lg border border-zinc-200 bg-white px-3 py-2.5 text-zinc-900 focus:border-zinc-400 focus:outline-none focus:ring-2 focus:ring-zinc-100";
const submitClass =
  "w-full cursor-pointer rounded-lg border-none bg-zinc-900 px-4 py-2.5 text-sm font-semibold text-white transition-colors hover:bg-zinc-800 disabled:cursor-not-allowed disabled:opacity-50";
const linkClass = "cursor-pointer border-none bg-transparent p-0 text-zinc-600 hover:underline";

const openSitePage = (path: string) => void openInBrowser(`${SERVICE_BASE_URL}${path}`).catch(() => {});

export function SignInView({ onLogin }: { onLogin: () => void }) {
  const { t } = useTranslation();
  const [mode, setMode] = useState<CodeSignInMode>("sign-up");
  const [step, setStep] = useState<"email" | "otp">("email");
  const [email, setEmail] = useState("");
  const [otpCode, setOtpCode] = useState("");
  const [loading, setLoading] = useState(false);
  const [errorMessage, setErrorMessage] = useState("");
  const current = MODES[mode];

  async function sendCode(event: FormEvent) {
    event.preventDefault();
    const address = email.trim();
    if (address === "") return;
    setLoading(true);
    setErrorMessage("");
    if (await sendSignInCode(mode, address)) setStep("otp");
    else setErrorMessage(t("login.failedOtp"));
    setLoading(false);
  }

  async function verifyCode(event: FormEvent) {
    event.preventDefault();
    const otp = otpCode.trim();
    if (otp === "") return;
    setLoading(true);
    setErrorMessage("");
    const outcome = await checkSignInCode(mode, { email: email.trim(), otp });
    if (outcome.accepted) onLogin();
    else setErrorMessage(outcome.refusal ?? t("login.invalidOtp"));
    setLoading(false);
  }

  function useDifferentEmail() {
    setStep("email");
    setOtpCode("");
    setErrorMessage("");
  }

  return (
    <div className="mt-12 flex w-full max-w-[340px] flex-col gap-6 animate-[fadeIn_0.3s_ease-out]">
      <p className="text-center text-[15px] font-medium text-zinc-500">{t(current.subtitle)}</p>

      {step === "email" ? (
        <form onSubmit={sendCode} className="flex flex-col gap-3">
          <input
            type="email"
            autoFocus
            value={email}
            onChange={(event) => setEmail(event.target.value)}
            placeholder={t("login.emailPlaceholder")}
            disabled={loading}
            className={`${fieldClass} text-sm placeholder:text-zinc-400`}
          />
          <button type="submit" disabled={loading || email.trim() === ""} className={submitClass}>
            {loading ? t("login.sending") : t("login.sendCode")}
          </button>
          <p className="text-center text-[11px] text-zinc-400">
            {t("login.agreeTermsBefore")}
            <button type="button" onClick={() => openSitePage("/terms")} className={linkClass}>
              {t("login.termsLink")}
            </button>
            {t("login.agreeTermsMiddle")}
            <button type="button" onClick={() => openSitePage("/terms#privacy")} className={linkClass}>
              {t("login.privacyLink")}
            </button>
            {t("login.agreeTermsAfter")}
          </p>
        </form>
      ) : (
        <form onSubmit={verifyCode} className="flex flex-col gap-3">
          <p className="text-center text-sm text-zinc-500">
            {t("login.hintText")}
            <strong className="text-zinc-700">{email}</strong>
          </p>
          <input
            type="text"
            autoFocus
            maxLength={6}
            value={otpCode}
            onChange={(event) => setOtpCode(event.target.value.slice(0, 6))}
            placeholder={t("login.otpPlaceholder")}
            disabled={loading}
            className={`${fieldClass} text-center font-mono text-xl tracking-[0.3em]`}
          />
          <button type="submit" disabled={loading || otpCode.trim() === ""} className={submitClass}>
            {loading ? t("login.verifying") : t("login.verify")}
          </button>
          <button
            type="button"
            onClick={useDifferentEmail}
            className="cursor-pointer border-none bg-transparent text-sm text-zinc-500 transition-colors hover:text-zinc-800"
          >
            {t("login.differentEmail")}
          </button>
        </form>
      )}

      {errorMessage !== "" && (
        <p className="w-full rounded-md border border-red-100 bg-red-50 px-3 py-2 text-center text-sm text-red-500">
          {errorMessage}
        </p>
      )}

      {step === "email" && (
        <p className="text-center text-sm text-zinc-500">
          {t(current.question)}{" "}
          <button
            type="button"
            onClick={() => setMode(current.other)}
            className="cursor-pointer border-none bg-transparent p-0 font-medium text-zinc-900 hover:underline"
          >
            {t(current.link)}
          </button>
        </p>
      )}
    </div>
  );
}
