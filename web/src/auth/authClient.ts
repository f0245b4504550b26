// The sign-in client of the product's web service: e-mail one-time codes under /api/auth.
import { createAuthClient } from "better-auth/client";
import { emailOTPClient } from "better-auth/client/plugins";
import { SERVICE_BASE_URL } from "../config";
import { getAuthToken, setAuthToken } from "./tokenStore";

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
    // Read on every call, so a sign-in or sign-out applies to the next call at once.
    auth: { type: "Bearer", token: () => getAuthToken() ?? "" },
    // Runs on every 2xx answer before the caller sees it; a token in the answer's data, which the
    // caller stores afterwards, therefore prevails.
    onSuccess: ({ response }) => {
      const token = response.headers.get("set-auth-token");
      if (token) setAuthToken(token);
    },
  },
});

export const SIGN_IN_LINK_PREFIX = "quillory://auth/callback";

/**
 * The session token carried by a sign-in link, or undefined when the URL is no sign-in link or
 * carries no (or an empty) `token`. Throws when the URL cannot be parsed.
 */
export function readSignInLinkToken(url: string): string | undefined {
  if (!url.startsWith(SIGN_IN_LINK_PREFIX)) return undefined;
  return new URL(url).searchParams.get("token") || undefined;
}
