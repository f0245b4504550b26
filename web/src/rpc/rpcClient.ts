// The remote-procedure client of the product's web service: tRPC's batch form over HTTP, plain JSON.
import { createTRPCUntypedClient, httpBatchLink } from "@trpc/client";
import type { AnyRouter } from "@trpc/server";
import { getAuthToken, isHeaderSafeToken } from "../auth/tokenStore";
import { getAppVersion } from "../bridge";
import { SERVICE_BASE_URL } from "../config";
import i18n from "../i18n";
import { fetchWithDeadline } from "../serviceFetch";

export const RPC_ENDPOINT = `${SERVICE_BASE_URL}/api/trpc`;

export interface ClarificationQuestion {
  question: string;
  /** "multiple_choice" or "free_text". */
  type: string;
  options?: string[];
  allowOther?: boolean;
  optional?: boolean;
}

/** Members in this order; an absent member is left out, never sent as null. */
export interface DraftCreateInput {
  ocrText: string;
  outputLanguage: string;
  uiLanguage: string;
  clarificationAnswers?: string[];
  clarificationRound?: number;
  additionalContext?: string;
}

export interface DraftCreateOutput {
  /** "draft" for a draft; any other value means clarification questions. */
  status: string;
  draft?: string;
  contextSummary?: string;
  detectedLanguage?: string;
  questions?: ClarificationQuestion[];
}

export interface DraftAdjustInput {
  draft: string;
  instruction: string;
  outputLanguage?: string;
}

export interface DraftAdjustOutput {
  draft: string;
}

/** The headers of every request, built anew each time: nothing is cached. */
export async function buildServiceHeaders(): Promise<Record<string, string>> {
  let version = "unknown";
  try {
    version = await getAppVersion();
  } catch (error) {
    console.debug("Not running inside the application shell; skipping the app version:", error);
  }
  const token = getAuthToken();
  // A token that cannot be sent counts as one the service refused: nothing of the request leaves
  // the page, and the callers sign out as they do on the service's refusal.
  if (token && !isHeaderSafeToken(token)) throw new Error("UNAUTHORIZED: the stored session token cannot be sent in a header");
  return {
    "Accept-Language": i18n.language || "en",
    "x-quillory-app-version": version,
    ...(token ? { Authorization: `Bearer ${token}` } : {}),
  };
}

const isObject = (value: unknown): value is Record<string, unknown> => typeof value === "object" && value !== null;

// Replacements carry no condition word, so a malformed answer can never read as a condition.
const MALFORMED_ERROR = { error: { code: -32603, message: "The service answered with a malformed error", data: null } };
const MISSING_RESULT = { error: { code: -32603, message: "The service answered without a result", data: null } };

/** One element of a batch answer, reduced to the two forms the library reads. */
function readAnswerElement(element: unknown): unknown {
  if (isObject(element) && "error" in element) {
    const { error } = element;
    return isObject(error) && typeof error.code === "number" && typeof error.message === "string" ? element : MALFORMED_ERROR;
  }
  if (isObject(element) && isObject(element.result)) return { result: { data: element.result.data } };
  return MISSING_RESULT;
}

/**
 * The client's fetch: reads the answer as JSON whatever its status, fails the whole batch with a
 * message of its own when the body is not JSON (the parser's message would quote the body, and so
 * any condition word in it), and checks every element before the library reads it.
 */
async function fetchServiceAnswer(url: string | URL | Request, init?: RequestInit): Promise<Response> {
  const response = await fetchWithDeadline(url, init);
  const text = await response.text();
  let body: unknown;
  try {
    body = JSON.parse(text);
  } catch {
    throw new Error(`The service's answer (HTTP status ${response.status}) is not JSON`);
  }
  const calls = new URL(String(url instanceof Request ? url.url : url)).pathname.split("/").pop()!.split(",").length;
  const answer = Array.isArray(body) ? body.slice(0, calls).map(readAnswerElement) : readAnswerElement(body);
  return new Response(JSON.stringify(answer), { status: response.status, statusText: response.statusText, headers: { "content-type": "application/json" } });
}

const client = createTRPCUntypedClient<AnyRouter>({
  links: [httpBatchLink({ url: RPC_ENDPOINT, headers: buildServiceHeaders, fetch: fetchServiceAnswer })],
});

/** The three procedures; each fails with an error whose message carries any condition word. */
export const rpcClient = {
  subscription: {
    get: { query: (): Promise<unknown> => client.query("subscription.get") },
  },
  draft: {
    create: { mutate: (input: DraftCreateInput) => client.mutation("draft.create", input) as Promise<DraftCreateOutput> },
    adjust: { mutate: (input: DraftAdjustInput) => client.mutation("draft.adjust", input) as Promise<DraftAdjustOutput> },
  },
};
