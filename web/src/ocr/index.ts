export { AppleVisionEngine, chooseOcrEngine, ocrEngine, TesseractEngine, WindowsOcrEngine } from "./engines";
export type { OcrEngine, OcrResult } from "./engines";
export { normalizeOcrText } from "./normalizeOcrText";
