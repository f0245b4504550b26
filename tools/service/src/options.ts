// Command-line options of the service stand-in.
import { randomBytes } from "node:crypto";
import { parseArgs } from "node:util";

export interface ServiceOptions {
  port: number;
  /** Clients below this version get CLIENT_VERSION_TOO_OLD:<minVersion>; none when undefined. */
  minVersion?: string;
  /** `draft.create` texts longer than this many characters get TOKEN_LIMIT. */
  tokenLimit: number;
  /** better-auth's signing secret. */
  secret: string;
  /** Stop when standard input closes: a test that starts the service and dies takes it along. */
  stopWithStdin: boolean;
}

export const USAGE = `usage: tsx src/main.ts [--port N] [--min-version X.Y.Z] [--token-limit N] [--secret S]
  --port         port on 127.0.0.1 (default: $PORT, else 8787; 0 picks a free one)
  --min-version  lowest accepted x-quillory-app-version (default: none)
  --token-limit  longest accepted ocrText in characters (default: 4000)
  --secret       signing secret of the sign-in service (default: random per run)
  --stop-with-stdin  stop when standard input closes (for tests that start the service)`;

function integer(name: string, text: string, min: number, max: number): number {
  const value = Number(text);
  if (!/^\d+$/.test(text) || value < min || value > max) throw new Error(`--${name} must be a whole number from ${min} to ${max}, got "${text}"`);
  return value;
}

export function parseOptions(argv: string[], env: NodeJS.ProcessEnv = process.env): ServiceOptions {
  const { values } = parseArgs({
    args: argv,
    options: {
      port: { type: "string" },
      "min-version": { type: "string" },
      "token-limit": { type: "string" },
      secret: { type: "string" },
      "stop-with-stdin": { type: "boolean" },
    },
    strict: true,
  });
  const minVersion = values["min-version"];
  if (minVersion !== undefined && parseVersion(minVersion) === undefined) throw new Error(`--min-version must look like 1.2.3, got "${minVersion}"`);
  const secret = values.secret ?? randomBytes(32).toString("hex");
  if (secret.length < 32) throw new Error("--secret must be at least 32 characters long");
  return {
    port: integer("port", values.port ?? env.PORT ?? "8787", 0, 65535),
    minVersion,
    tokenLimit: integer("token-limit", values["token-limit"] ?? "4000", 1, Number.MAX_SAFE_INTEGER),
    secret,
    stopWithStdin: values["stop-with-stdin"] ?? false,
  };
}

/** Major, minor, patch of "1.2.3" (a pre-release or build suffix is ignored); undefined otherwise. */
export function parseVersion(text: string): [number, number, number] | undefined {
  const match = /^v?(\d+)\.(\d+)\.(\d+)(?:[-+].*)?$/.exec(text.trim());
  return match ? [Number(match[1]), Number(match[2]), Number(match[3])] : undefined;
}

/** True when `version` is a version below `min`; a version that cannot be read is not judged. */
export function isBelow(version: string, min: string): boolean {
  const a = parseVersion(version);
  const b = parseVersion(min)!;
  if (!a) return false;
  for (let i = 0; i < 3; i++) if (a[i] !== b[i]) return a[i] < b[i];
  return false;
}
