// tesseract.js 7 in Debian's Chromium, as the page's fallback recogniser uses it (a recogniser made
// for each call), on the same images and languages as ocr_bench. For each IMAGE it writes
// IMAGE.js.ms (the median of RUNS calls) and IMAGE.js.txt (the text read).
//   node tesseract_js.mjs NODE_MODULES RUNS IMAGE LANGUAGE [IMAGE LANGUAGE]...
import { createServer } from "node:http";
import { readFileSync, writeFileSync, mkdtempSync, rmSync } from "node:fs";
import { createRequire } from "node:module";
import { tmpdir } from "node:os";
import { basename, join } from "node:path";

const [modules, runsText, ...pairs] = process.argv.slice(2);
const runs = Math.max(1, Number(runsText));
const { chromium } = createRequire(join(modules, "noop.js"))("playwright-core");
const tessdata = "/usr/share/tesseract-ocr/5/tessdata";
const images = [];
for (let i = 0; i + 1 < pairs.length; i += 2) images.push({ file: pairs[i], language: pairs[i + 1] });

const files = {
  "/tesseract.min.js": join(modules, "tesseract.js/dist/tesseract.min.js"),
  "/worker.min.js": join(modules, "tesseract.js/dist/worker.min.js"),
  "/tesseract-core-simd-lstm.wasm.js": join(modules, "tesseract.js-core/tesseract-core-simd-lstm.wasm.js"),
  "/tesseract-core-simd-lstm.wasm": join(modules, "tesseract.js-core/tesseract-core-simd-lstm.wasm"),
};
for (const { language } of images) files[`/${language}.traineddata`] = join(tessdata, `${language}.traineddata`);
images.forEach((image, i) => (files[`/image${i}.png`] = image.file));
const types = { ".js": "text/javascript", ".wasm": "application/wasm", ".png": "image/png" };

const server = createServer((request, response) => {
  const path = new URL(request.url, "http://127.0.0.1").pathname;
  if (path === "/") {
    response.writeHead(200, { "content-type": "text/html" });
    return response.end('<!doctype html><script src="/tesseract.min.js"></script>');
  }
  if (!files[path]) return response.writeHead(404).end();
  const type = types[path.slice(path.lastIndexOf("."))] ?? "application/octet-stream";
  response.writeHead(200, { "content-type": type }).end(readFileSync(files[path]));
});
await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
const origin = `http://127.0.0.1:${server.address().port}`;

const profile = mkdtempSync(join(tmpdir(), "ocr-bench-chromium-"));
const browser = await chromium.launchPersistentContext(profile, {
  executablePath: "/usr/bin/chromium",
  headless: true,
  args: ["--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
    "--disable-background-networking", "--disable-component-update", "--disable-sync"],
});
try {
  const page = await browser.newPage();
  await page.goto(origin + "/");
  for (const [i, { file, language }] of images.entries()) {
    const { ms, text } = await page.evaluate(async ({ url, language, runs }) => {
      const options = { workerPath: "/worker.min.js", corePath: "/tesseract-core-simd-lstm.wasm.js", langPath: "/", gzip: false };
      const times = [];
      let text = "";
      for (let r = 0; r <= runs; r++) {
        const start = performance.now();
        const { data } = await Tesseract.recognize(url, language, options);
        if (r > 0) times.push(performance.now() - start);  // the first call fills the browser's caches
        text = data.text;
      }
      times.sort((a, b) => a - b);
      return { ms: times[Math.floor(times.length / 2)], text };
    }, { url: `/image${i}.png`, language, runs });
    writeFileSync(`${file}.js.ms`, String(ms));
    writeFileSync(`${file}.js.txt`, text);
    console.error(`tesseract.js: ${basename(file)} ${Math.round(ms)} ms`);
  }
} finally {
  await browser.close();
  server.close();
  rmSync(profile, { recursive: true, force: true });
}
