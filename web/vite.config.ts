import { defineConfig } from "vitest/config";
import react from "@vitejs/plugin-react";
import tailwindcss from "@tailwindcss/vite";
import { tesseractAssets } from "./tesseractAssetsPlugin";

export default defineConfig({
  plugins: [react(), tailwindcss(), tesseractAssets()],
  build: {
    outDir: "dist",
    emptyOutDir: true,
  },
  test: {
    environment: "jsdom",
    include: ["src/**/*.test.{ts,tsx}"],
    // Far above what a test takes on a quiet machine: a busy one may be many times slower, and
    // starting the service stand-in for a file's tests takes a while there.
    testTimeout: 60_000,
    hookTimeout: 120_000,
  },
});
