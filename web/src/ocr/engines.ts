// The page's one text recogniser, chosen once from the platform string.
import Tesseract from "tesseract.js";
import { simd } from "wasm-feature-detect";
import { invoke } from "../bridge";
import { normalizeOcrText } from "./normalizeOcrText";
import { TESSERACT_ASSET_DIR, TESSERACT_CORES, TESSERACT_WORKER } from "./tesseractAssets";

export interface OcrResult {
  /** After `normalizeOcrText`. */
  text: string;
  /** From 0 to 1. */
  confidence: number;
}

export interface OcrEngine {
  readonly name: string;
  recognize(path: string): Promise<OcrResult>;
}

const isObject = (value: unknown): value is Record<string, unknown> => typeof value === "object" && value !== null;

/** An engine that hands the image file to a native command answering `{ text, confidence }`. */
abstract class NativeOcrEngine implements OcrEngine {
  protected constructor(
    readonly name: string,
    private readonly command: string,
  ) {}

  async recognize(path: string): Promise<OcrResult> {
    console.log(`[OCR] Starting recognition with ${this.name}...`);
    const answer = await invoke(this.command, { path });
    if (!isObject(answer) || typeof answer.text !== "string") throw new Error(`${this.command} answered without text`);
    return { text: normalizeOcrText(answer.text), confidence: answer.confidence as number };
  }
}

export class AppleVisionEngine extends NativeOcrEngine {
  constructor() {
    super("Apple Vision", "apple_vision_ocr");
  }
}

/** This program's dispatcher has no such command, so every recognition with it fails. */
export class WindowsOcrEngine extends NativeOcrEngine {
  constructor() {
    super("Windows.Media.Ocr", "windows_native_ocr");
  }
}

/** The file service answers a byte buffer or a list of byte values. */
function toBytes(answer: unknown): Uint8Array<ArrayBuffer> {
  if (answer instanceof ArrayBuffer) return new Uint8Array(answer);
  if (ArrayBuffer.isView(answer)) return Uint8Array.from(new Uint8Array(answer.buffer, answer.byteOffset, answer.byteLength));
  if (Array.isArray(answer) && answer.every((b) => Number.isInteger(b) && b >= 0 && b <= 255)) return Uint8Array.from(answer as number[]);
  throw new Error("plugin:fs|read_file answered neither a byte buffer nor a list of byte values");
}

async function readImage(path: string): Promise<string | Blob> {
  if (path.startsWith("data:") || path.startsWith("http")) return path;
  return new Blob([toBytes(await invoke("plugin:fs|read_file", { path }))], { type: "image/png" });
}

/** The library's paths, all on the page's own origin. */
async function tesseractPaths() {
  const base = `${import.meta.env.BASE_URL}${TESSERACT_ASSET_DIR}/`;
  return {
    workerPath: base + TESSERACT_WORKER,
    corePath: base + ((await simd()) ? TESSERACT_CORES.simd : TESSERACT_CORES.plain),
    langPath: base,
  };
}

/** Recognises inside the page; a recogniser is made and disposed of for every call. */
export class TesseractEngine implements OcrEngine {
  readonly name = "Tesseract.js";

  async recognize(path: string, languages = "jpn+eng"): Promise<OcrResult> {
    console.log(`[OCR] Starting recognition with ${this.name} in language: ${languages}...`);
    const image = await readImage(path);
    try {
      const { data } = await Tesseract.recognize(image, languages, {
        ...(await tesseractPaths()),
        logger: (report) => console.log(`[OCR] ${report.status}: ${Math.round(report.progress * 100)}%`),
      });
      return { text: normalizeOcrText(data.text), confidence: data.confidence / 100 };
    } catch (error) {
      console.error(`[OCR] ${this.name} failed:`, error);
      throw error;
    }
  }
}

/** By case-sensitive prefix: "Mac", then "Win", else the in-page fallback. */
export function chooseOcrEngine(platform: string): OcrEngine {
  if (platform.startsWith("Mac")) return new AppleVisionEngine();
  if (platform.startsWith("Win")) return new WindowsOcrEngine();
  return new TesseractEngine();
}

export const ocrEngine: OcrEngine = chooseOcrEngine(globalThis.navigator?.platform ?? "");
