// Shared set-up of the front end's component tests: DOM matchers and a clean page per test.
import "@testing-library/jest-dom/vitest";
import { cleanup, configure } from "@testing-library/react";
import { afterEach } from "vitest";

afterEach(cleanup);
// findBy… and waitFor poll until what they look for is there; a busy machine may take many times
// the default second to render it.
configure({ asyncUtilTimeout: 15_000 });

/** A promise whose outcome the test decides later, to let answers arrive out of order. */
export function deferred<T>() {
  let resolve!: (value: T) => void;
  let reject!: (reason: unknown) => void;
  const promise = new Promise<T>((res, rej) => {
    resolve = res;
    reject = rej;
  });
  return { promise, resolve, reject };
}
