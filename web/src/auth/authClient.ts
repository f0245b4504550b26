// The sign-in client of the product's web service: e-mail one-time codes under /api/auth, and the
// lookup that tells whose session a sign-in link carries.
import { createAuthClient } from "better-auth/client";
import { emailOTPClient } from "better-auth/client/plugins";
import { SERVICE_BASE_URL } from "../config";
import { fetchWithDeadline } from "../serviceFetch";
import { getAuthToken, isHeaderSafeToken, keepSessionToken } from "./tokenStore";

export const AUTH_ENDPOINT = `${SERVICE_BASE_URL}/api/auth`;

/**
 * `emailOtp.sendVerificationOtp({ email, type })`, `signIn.emailOtp({ email, otp })` and
 * `emailOtp.verifyEmail({ email, otp })`, each answering `{ data, error }`.
 */
export const authClient = createAuthClient({
  baseURL: AUTH_ENDPOINT,
  plugins: [emailOTPClient()],
  // The library's default fetch plugins would navigate the page when an answer names a
  // redirect; this page never leaves its own origin.
  disableDefaultFetchPlugins: true,
  fetchOptions: {
    credentials: "include",
    customFetchImpl: fetchWithDeadline,
    // Read on every call, so a sign-in or sign-out applies to the next call at once. A stored token
    // that cannot be sent is left out: these calls make a session, they do not need one.
    auth: {
      type: "Bearer",
      token: () => {
        const token = getAuthToken() ?? "";
        return isHeaderSafeToken(token) ? token : "";
      },
    },
    // Runs on every 2xx answer before the caller sees it; a token in the answer's data, which the
    // caller stores afterwards, therefore prevails.
    onSuccess: ({ response }) => keepSessionToken(response.headers.get("set-auth-token")),
  },
});

// Asks about a token that is not the session (yet): without the page's cookies, so the answer is
// about that token alone, and without the capture of `set-auth-token`, so a lookup signs no one in.
const sessionLookup = createAuthClient({
  baseURL: AUTH_ENDPOINT,
  disableDefaultFetchPlugins: true,
  fetchOptions: { credentials: "omit", customFetchImpl: fetchWithDeadline },
});

/** Whose session a token is: none, or an account, with its e-mail address when the service gives it. */
export type TokenOwner = { valid: false } | { valid: true; email?: string };

/**
 * Asks the sign-in service's session endpoint about the token (as a bearer token). Fails when the
 * service cannot be asked or answers with an error other than a refusal.
 */
export async function lookUpSessionToken(token: string): Promise<TokenOwner> {
  const { data, error } = await sessionLookup.getSession({ fetchOptions: { headers: { authorization: `Bearer ${token}` } } });
  if (error) {
    if (error.status === 401) return { valid: false };
    throw new Error(`The sign-in service answered the session lookup with ${error.status} ${error.statusText}`);
  }
  if (!data?.session) return { valid: false };
  const email: unknown = data.user?.email;
  return typeof email === "string" && email !== "" ? { valid: true, email } : { valid: true };
}

/** A sign-in link up to its query, matched exactly: scheme `quillory`, host `auth`, path `/callback`. */
const SIGN_IN_LINK = "quillory://auth/callback";

/**
 * The session token carried by a sign-in link, or undefined when the URL is no sign-in link or
 * carries no (or an empty) `token`. Throws when the URL cannot be parsed.
 */
export function readSignInLinkToken(url: string): string | undefined {
  if (url.split(/[?#]/, 1)[0] !== SIGN_IN_LINK) return undefined;
  return new URL(url).searchParams.get("token") || undefined;
}
