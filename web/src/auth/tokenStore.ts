// The session token: the interface's whole sign-in state, kept in the web view's local storage.

export const AUTH_TOKEN_KEY = "quillory_auth_token";

/** The stored token, or undefined when none is stored. */
export function getAuthToken(): string | undefined {
  return localStorage.getItem(AUTH_TOKEN_KEY) ?? undefined;
}

export function setAuthToken(token: string): void {
  localStorage.setItem(AUTH_TOKEN_KEY, token);
}

export function clearAuthToken(): void {
  localStorage.removeItem(AUTH_TOKEN_KEY);
}

/** Signed in: a non-empty token is stored. */
export function hasAuthToken(): boolean {
  return Boolean(getAuthToken());
}
