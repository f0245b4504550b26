// A page entry for the recogniser's page test: exposes the fallback engine to the test.
import { TesseractEngine } from "../../src/ocr";

declare global {
  interface Window {
    __recognize(path: string): Promise<{ text: string; confidence: number }>;
  }
}

window.__recognize = (path) => new TesseractEngine().recognize(path);
