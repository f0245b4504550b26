// Joins recognised lines into one line and removes the white space that recognisers put between
// characters of scripts written without spaces.

const WS = "[\\t-\\r \\u00A0\\u1680\\u2000-\\u200A\\u2028\\u2029\\u202F\\u205F\\u3000\\uFEFF]";
// Han, Hiragana and Katakana with the marks they share (sound marks, prolonged sound mark, iteration
// marks), the CJK symbols and punctuation, the vertical and compatibility forms, and the fullwidth and
// halfwidth forms apart from the halfwidth Hangul letters. Hangul, Latin, Greek and Cyrillic are
// written with spaces between words. Thai, Lao, Khmer and Myanmar are written without word spaces,
// but a space there ends a phrase or a sentence, so it stays like any other.
const UNSPACED = "[\\p{scx=Han}\\p{scx=Hiragana}\\p{scx=Katakana}\\u3001-\\u302D\\u3030-\\u303F\\uFE10-\\uFE1F\\uFE30-\\uFE4F\\uFF01-\\uFF9F\\uFFE0-\\uFFEF]";
// ASCII apart from its white space.
const ASCII = "[\\u0000-\\u0008\\u000E-\\u001F\\u0021-\\u007F]";

// In this order, each over the whole text.
const STEPS: [RegExp, string][] = [
  [new RegExp(`(?<=${UNSPACED})${WS}+(?=${UNSPACED}|${ASCII})|(?<=${ASCII})${WS}+(?=${UNSPACED})`, "gu"), ""],
  [new RegExp(`${WS}+`, "gu"), " "],
  [/^ | $/g, ""],
];

export function normalizeOcrText(text: string): string {
  return STEPS.reduce((current, [pattern, replacement]) => current.replace(pattern, replacement), text);
}
