// The session token: the interface's whole sign-in state, kept in the web view's local storage.

export const AUTH_TOKEN_KEY = "quillory_auth_token";

/**
 * True when the token can stand in an Authorization header: visible ASCII only. Any other token
 * would make every request fail before it leaves the page.
 */
export function isHeaderSafeToken(token: string): boolean {
  return /^[\x21-\x7e]+$/.test(token);
}

/** The stored token, or undefined when none is stored. */
export function getAuthToken(): string | undefined {
  return localStorage.getItem(AUTH_TOKEN_KEY) ?? undefined;
}

/** Stores the token, replacing any earlier one; a token that cannot be sent is refused. */
export function setAuthToken(token: string): void {
  if (isHeaderSafeToken(token)) localStorage.setItem(AUTH_TOKEN_KEY, token);
}

/**
 * Stores the token that an answer or a sign-in link brings, the one way the page signs in: a
 * missing one, or one that is no text, changes nothing.
 */
export function keepSessionToken(token: unknown): void {
  if (typeof token === "string") setAuthToken(token);
}

export function clearAuthToken(): void {
  localStorage.removeItem(AUTH_TOKEN_KEY);
}

/** Signed in: a non-empty token is stored. */
export function hasAuthToken(): boolean {
  return Boolean(getAuthToken());
}
