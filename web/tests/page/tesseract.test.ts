// The in-page fallback recogniser in Chromium, on the files the build put into dist/tesseract/
// and nothing else: every request that leaves the served origin is blocked and recorded.
import { cp, stat } from "node:fs/promises";
import path from "node:path";
import { afterAll, beforeAll, expect, test } from "vitest";
import { distDir } from "./harness";
import { startProbePage, waitForProbe, type ProbePage } from "./probe";

let probe: ProbePage;

beforeAll(async () => {
  const bundled = path.join(distDir, "tesseract");
  await stat(bundled).catch(() => {
    throw new Error(`${bundled} is missing: build the page first (npm run build)`);
  });
  // The engine's own module bundled as the page's script is, beside a copy of the recogniser files
  // from the real build.
  probe = await startProbePage("ocrProbe.ts", { prepare: (root) => cp(bundled, path.join(root, "tesseract"), { recursive: true }) });
});

afterAll(() => probe?.close());

test("recognises a rendered PNG read through the file service, with the bundled files only", async () => {
  const opened = await probe.harness.open({
    platform: "Linux x86_64",
    blockOutside: true,
    initScripts: [{ path: path.join(__dirname, "bridgeStandIn.js") }],
  });
  const { page } = opened;
  await waitForProbe(opened, "__recognize");

  // Render the capture in the page and let the file service answer its bytes as a list of values.
  await page.evaluate(async () => {
    const canvas = document.createElement("canvas");
    canvas.width = 900;
    canvas.height = 160;
    const context = canvas.getContext("2d")!;
    context.fillStyle = "#fff";
    context.fillRect(0, 0, canvas.width, canvas.height);
    context.fillStyle = "#000";
    context.font = "56px sans-serif";
    context.fillText("Meeting moved to Friday", 30, 100);
    const blob = await new Promise<Blob>((resolve) => canvas.toBlob((b) => resolve(b!), "image/png"));
    const bytes = [...new Uint8Array(await blob.arrayBuffer())];
    window.__QUILLORY_TEST__!.setHandler("plugin:fs|read_file", (args) => (args.path === "/tmp/quillory_last_capture.png" ? bytes : Promise.reject("forbidden path")));
  });

  const lines: string[] = [];
  page.on("console", (message) => lines.push(message.text()));
  const result = await page.evaluate(() => window.__recognize("/tmp/quillory_last_capture.png"));

  expect(result.text).toMatch(/Meeting moved to Friday/);
  expect(result.confidence).toBeGreaterThan(0.5);
  expect(result.confidence).toBeLessThanOrEqual(1);
  expect(lines[0]).toBe("[OCR] Starting recognition with Tesseract.js in language: jpn+eng...");
  expect(lines).toContain("[OCR] recognizing text: 100%");
  expect(opened.blocked).toEqual([]);
  expect(opened.pageErrors).toEqual([]);
  await opened.close();
});
