// The sign-in service: better-auth in memory with e-mail one-time codes and bearer tokens.
import { betterAuth } from "better-auth";
import { memoryAdapter } from "better-auth/adapters/memory";
import { bearer, emailOTP } from "better-auth/plugins";

export interface SentCode {
  email: string;
  otp: string;
  type: string;
}

export function createAuth(options: { baseURL: string; secret: string; isAllowedOrigin: (origin: string) => boolean; onCode: (code: SentCode) => void }) {
  return betterAuth({
    baseURL: options.baseURL,
    basePath: "/api/auth",
    secret: options.secret,
    database: memoryAdapter({ user: [], session: [], account: [], verification: [] }),
    trustedOrigins: (request) => {
      const origin = request?.headers.get("origin");
      return origin && options.isAllowedOrigin(origin) ? [origin] : [];
    },
    rateLimit: { enabled: false },
    emailVerification: { autoSignInAfterVerification: true },
    plugins: [
      emailOTP({
        async sendVerificationOTP({ email, otp, type }) {
          options.onCode({ email, otp, type });
        },
      }),
      bearer(),
    ],
  });
}

export type Auth = ReturnType<typeof createAuth>;

/** A session for the e-mail address (its user is created when missing); answers the session token. */
export async function mintSession(auth: Auth, email: string): Promise<string> {
  const context = await auth.$context;
  const found = await context.internalAdapter.findUserByEmail(email);
  const user = found?.user ?? (await context.internalAdapter.createUser({ email, name: "", emailVerified: true }, { method: "email-otp" }));
  const session = await context.internalAdapter.createSession(user.id);
  return session.token;
}

/** True when the request's headers carry a valid session (bearer token or cookie). */
export async function hasSession(auth: Auth, headers: Headers): Promise<boolean> {
  return (await auth.api.getSession({ headers })) !== null;
}
