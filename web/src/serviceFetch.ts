// The fetch of every request to the web service. A deadline covers the whole exchange, the body
// included, so a service that never answers, or stalls before the end of its answer, fails the
// call as a lost connection does instead of leaving the window waiting for good.

export const SERVICE_DEADLINE_MS = 60_000;

// Statuses whose answers carry no body; a Response made with one refuses a body, even an empty one.
const NULL_BODY_STATUSES = new Set([101, 103, 204, 205, 304]);

/** Like fetch, but fails once the deadline has passed; the answer comes with its whole body read. */
export async function fetchWithDeadline(input: RequestInfo | URL, init: RequestInit = {}): Promise<Response> {
  const deadline = new AbortController();
  const timer = setTimeout(
    () => deadline.abort(new DOMException(`The web service did not answer within ${SERVICE_DEADLINE_MS / 1000} s`, "TimeoutError")),
    SERVICE_DEADLINE_MS,
  );
  const signal = init.signal ? AbortSignal.any([init.signal, deadline.signal]) : deadline.signal;
  try {
    const response = await fetch(input, { ...init, signal });
    const body = await response.arrayBuffer();
    return new Response(NULL_BODY_STATUSES.has(response.status) ? null : body, {
      status: response.status,
      statusText: response.statusText,
      headers: response.headers,
    });
  } finally {
    clearTimeout(timer);
  }
}
