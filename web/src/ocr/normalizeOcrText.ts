// Joins recognised lines into one line and removes the white space that recognisers put between
// characters of scripts written without spaces.

const WS = "[\\t-\\r \\u00A0\\u1680\\u2000-\\u200A\\u2028\\u2029\\u202F\\u205F\\u3000\\uFEFF]";
// Above U+007F; the non-ASCII white-space characters count too.
const NON_ASCII = "[^\\u0000-\\u007F]";

// In this order, each over the whole text.
const STEPS: [RegExp, string][] = [
  [/\n/g, " "],
  [new RegExp(`(?<=${NON_ASCII})${WS}+(?=${NON_ASCII})`, "gu"), ""],
  [new RegExp(`(?<=${NON_ASCII})${WS}+`, "gu"), ""],
  [new RegExp(`${WS}+(?=${NON_ASCII})`, "gu"), ""],
  [new RegExp(`${WS}+`, "gu"), " "],
  [new RegExp(`^${WS}+|${WS}+$`, "gu"), ""],
];

export function normalizeOcrText(text: string): string {
  return STEPS.reduce((current, [pattern, replacement]) => current.replace(pattern, replacement), text);
}
