// Chromium page tests against the built dist/ (npm run test:page). Node environment: the tests
// drive the browser, they do not run in it.
import { defineConfig } from "vitest/config";

export default defineConfig({
  test: {
    environment: "node",
    include: ["tests/page/**/*.test.ts"],
    testTimeout: 60_000,
    hookTimeout: 60_000,
  },
});
