// The fetch of every request to the web service. A deadline covers the whole exchange, the body
// included, so a service that never answers, or stalls before the end of its answer, fails the
// call as a lost connection does instead of leaving the window waiting for good.

export const SERVICE_DEADLINE_MS = 60_000;

// Statuses whose answers carry no body; a Response made with one refuses a body, even an empty one.
const NULL_BODY_STATUSES = new Set([101, 103, 204, 205, 304]);

async function fetchWhole(input: RequestInfo | URL, init: RequestInit): Promise<Response> {
  const response = await fetch(input, init);
  const body = await response.arrayBuffer();
  return new Response(NULL_BODY_STATUSES.has(response.status) ? null : body, {
    status: response.status,
    statusText: response.statusText,
    headers: response.headers,
  });
}

/** Like fetch, but fails once the deadline has passed; the answer comes with its whole body read. */
export async function fetchWithDeadline(input: RequestInfo | URL, init: RequestInit = {}): Promise<Response> {
  // The deadline and the caller's signal end the exchange themselves, then abort the request: the
  // call must not depend on an abort reaching the request and its body read in the web view.
  const request = new AbortController();
  let end!: (reason: unknown) => void;
  const ended = new Promise<never>((_, reject) => {
    end = (reason) => {
      reject(reason);
      request.abort(reason);
    };
  });
  const caller = init.signal;
  const onCallerAbort = () => end(caller!.reason);
  if (caller?.aborted) onCallerAbort();
  else caller?.addEventListener("abort", onCallerAbort, { once: true });
  const timer = setTimeout(
    () => end(new DOMException(`The web service did not answer within ${SERVICE_DEADLINE_MS / 1000} s`, "TimeoutError")),
    SERVICE_DEADLINE_MS,
  );
  try {
    return await Promise.race([fetchWhole(input, { ...init, signal: request.signal }), ended]);
  } finally {
    clearTimeout(timer);
    caller?.removeEventListener("abort", onCallerAbort);
  }
}
