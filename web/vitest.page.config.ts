// Chromium page tests against the built dist/ (npm run test:page). Node environment: the tests
// drive the browser, they do not run in it.
import { defineConfig } from "vitest/config";

export default defineConfig({
  test: {
    environment: "node",
    include: ["tests/page/**/*.test.ts"],
    // A test waits for several things in turn, each up to the harness's PATIENCE_MS.
    testTimeout: 300_000,
    hookTimeout: 300_000,
  },
});
