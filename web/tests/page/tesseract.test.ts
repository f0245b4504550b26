// The in-page fallback recogniser in Chromium, on the files the build put into dist/tesseract/
// and nothing else: every request that leaves the served origin is blocked and recorded.
import { cp, mkdtemp, readFile, rm, writeFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import path from "node:path";
import { build } from "vite";
import { afterAll, beforeAll, expect, test } from "vitest";
import { distDir, startHarness, type Harness } from "./harness";

const webDir = path.resolve(__dirname, "../..");
let root: string;
let harness: Harness;

beforeAll(async () => {
  // The probe page: the engine's own module bundled as the page's script is, beside a copy of the
  // recogniser files from the real build.
  root = await mkdtemp(path.join(tmpdir(), "quillory-ocr-page-"));
  await build({
    configFile: false,
    root: webDir,
    logLevel: "warn",
    build: { outDir: root, emptyOutDir: false, lib: { entry: path.join(__dirname, "ocrProbe.ts"), formats: ["es"], fileName: () => "probe.js" } },
  });
  await cp(path.join(distDir, "tesseract"), path.join(root, "tesseract"), { recursive: true });
  await writeFile(path.join(root, "index.html"), '<!doctype html><meta charset="utf-8"><script type="module" src="/probe.js"></script>');
  harness = await startHarness({ root });
}, 120_000);

afterAll(async () => {
  await harness?.close();
  if (root) await rm(root, { recursive: true, force: true });
});

test("recognises a rendered PNG read through the file service, with the bundled files only", async () => {
  const opened = await harness.open({
    platform: "Linux x86_64",
    blockOutside: true,
    initScripts: [await readFile(path.join(__dirname, "bridgeStandIn.js"), "utf8")],
  });
  const { page } = opened;
  await page.waitForFunction(() => typeof window.__recognize === "function");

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
