// Sign-in by a one-time code sent by e-mail, in the two modes of the sign-in view: "sign-up" for a
// new account, "sign-in" for an existing one.
import { authClient } from "./authClient";
import { keepSessionToken } from "./tokenStore";

export type CodeSignInMode = "sign-up" | "sign-in";

interface CodeCheck {
  email: string;
  otp: string;
}

// Code type and checking operation belong together: a code asked for as "sign-in" can only be
// checked by the sign-in operation, one asked for as "email-verification" only by verification.
const MODES = {
  "sign-up": { codeType: "sign-in", checkCode: (check: CodeCheck) => authClient.signIn.emailOtp(check) },
  "sign-in": { codeType: "email-verification", checkCode: (check: CodeCheck) => authClient.emailOtp.verifyEmail(check) },
} as const;

/** Asks the service to send a code to the address; true when it says the code is on its way. */
export async function sendSignInCode(mode: CodeSignInMode, email: string): Promise<boolean> {
  try {
    const answer = await authClient.emailOtp.sendVerificationOtp({ email, type: MODES[mode].codeType });
    return !answer.error;
  } catch {
    return false;
  }
}

/** A code accepted, or refused, with the service's message when it gave a non-empty one. */
export type CodeCheckOutcome = { accepted: true } | { accepted: false; refusal?: string };

/** Has the service check the code; an accepted code's token, when its answer carries one, is stored. */
export async function checkSignInCode(mode: CodeSignInMode, check: CodeCheck): Promise<CodeCheckOutcome> {
  try {
    const answer = await MODES[mode].checkCode(check);
    if (answer.error) {
      const refusal = answer.error.message;
      return typeof refusal === "string" && refusal !== "" ? { accepted: false, refusal } : { accepted: false };
    }
    // Stored after any token the client took from the answer's header, so the body's prevails.
    keepSessionToken((answer.data as { token?: unknown } | null | undefined)?.token);
    return { accepted: true };
  } catch {
    return { accepted: false };
  }
}
