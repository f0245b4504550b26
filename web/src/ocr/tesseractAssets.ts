// Where the fallback recogniser's worker, core and language data lie: beside the page, under
// /tesseract/, copied there at build time (see tesseractAssetsPlugin.ts). Nothing is fetched
// from elsewhere at run time.

export const TESSERACT_ASSET_DIR = "tesseract";
export const TESSERACT_WORKER = "worker.min.js";
/** The recognition core, LSTM only: with WebAssembly SIMD where the engine has it, else without. */
export const TESSERACT_CORES = { simd: "tesseract-core-simd-lstm.wasm.js", plain: "tesseract-core-lstm.wasm.js" } as const;
/** The languages the recogniser is given ("jpn+eng"), in the library's best_int models. */
export const TESSERACT_LANGUAGES = ["jpn", "eng"] as const;
