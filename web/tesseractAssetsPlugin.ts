// Build-time helper: copies the fallback recogniser's worker script, its cores and its language
// data from the installed packages into dist/tesseract/, so the page never fetches code or data
// from elsewhere at run time.
import { readFileSync } from "node:fs";
import { createRequire } from "node:module";
import path from "node:path";
import type { Plugin } from "vite";
import { TESSERACT_ASSET_DIR, TESSERACT_CORES, TESSERACT_LANGUAGES, TESSERACT_WORKER } from "./src/ocr/tesseractAssets";

const require = createRequire(import.meta.url);
const packageDir = (name: string) => path.dirname(require.resolve(`${name}/package.json`));

/** Output name → source file. The LSTM-only models (best_int), as the library's default picks. */
function tesseractFiles(): Map<string, string> {
  const files = new Map<string, string>();
  files.set(TESSERACT_WORKER, path.join(packageDir("tesseract.js"), "dist", TESSERACT_WORKER));
  for (const core of Object.values(TESSERACT_CORES)) files.set(core, path.join(packageDir("tesseract.js-core"), core));
  for (const language of TESSERACT_LANGUAGES) {
    const name = `${language}.traineddata.gz`;
    files.set(name, path.join(packageDir(`@tesseract.js-data/${language}`), "4.0.0_best_int", name));
  }
  return files;
}

export function tesseractAssets(): Plugin {
  return {
    name: "quillory-tesseract-assets",
    apply: "build",
    generateBundle() {
      for (const [name, source] of tesseractFiles()) {
        this.emitFile({ type: "asset", fileName: `${TESSERACT_ASSET_DIR}/${name}`, source: readFileSync(source) });
      }
    },
  };
}
