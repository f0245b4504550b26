import fc from "fast-check";
import { describe, expect, test } from "vitest";
import { normalizeOcrText } from "./normalizeOcrText";

// Every white-space character the normalisation knows.
const whiteSpace = [0x09, 0x0a, 0x0b, 0x0c, 0x0d, 0x20, 0xa0, 0x1680, 0x2000, 0x2001, 0x2002, 0x2003, 0x2004, 0x2005, 0x2006, 0x2007, 0x2008, 0x2009, 0x200a, 0x2028, 0x2029, 0x202f, 0x205f, 0x3000, 0xfeff];
const isWhiteSpace = (ch: string) => whiteSpace.includes(ch.codePointAt(0)!);
const isAscii = (ch: string) => ch.codePointAt(0)! < 0x80;

describe("normalizeOcrText", () => {
  test.each([
    ["a line feed between lines", "Hello\nworld", "Hello world"],
    ["carriage return and line feed", "Hello\r\nworld", "Hello world"],
    ["a space between Japanese words", "今日は 晴れ", "今日は晴れ"],
    ["digits between Japanese words", "合計 100 円", "合計100円"],
    ["only the space after an accented letter", "café au lait", "caféau lait"],
    ["an ideographic space between ASCII letters", "a\u3000b", "a b"],
    ["an ideographic space between Japanese characters", "日\u3000本", "日本"],
    ["two spaces and a tab", "Hello  \tworld", "Hello world"],
    ["white space only", " \t\n \r\n\t ", ""],
    ["a non-breaking space between English words", "Hello\u00A0world", "Hello world"],
    ["an English word before a Japanese one", "Hello 世界", "Hello世界"],
    ["the empty text", "", ""],
    ["runs at both ends", "\u3000 Hello world \n", "Hello world"],
    ["a mixed run next to a Japanese character", "日 \u3000 a", "日a"],
    ["Korean words keep no space", "안녕 하세요", "안녕하세요"],
    ["an astral character counts as non-ASCII", "𠮷 野", "𠮷野"],
    ["non-white-space characters are never touched", "a-b_c.d,e!", "a-b_c.d,e!"],
  ])("%s", (_name, input, expected) => {
    expect(normalizeOcrText(input)).toBe(expected);
  });

  // Every white-space character of the list, between two ASCII letters (one space) and between two
  // Japanese characters (nothing); and a character just outside the list, which stays.
  test.each(whiteSpace.map((code) => [code.toString(16).toUpperCase().padStart(4, "0"), String.fromCodePoint(code)]))("U+%s is white space", (_code, ws) => {
    expect(normalizeOcrText(`a${ws}b`)).toBe("a b");
    expect(normalizeOcrText(`日${ws}本`)).toBe("日本");
    expect(normalizeOcrText(`${ws}${ws}x${ws}`)).toBe("x");
  });

  test.each([["200B (zero-width space)", "\u200B"], ["0085 (next line)", "\u0085"], ["180E (Mongolian vowel separator)", "\u180E"]])("U+%s is no white space", (_name, ch) => {
    expect(normalizeOcrText(`a${ch}b`)).toBe(`a${ch}b`);
  });
});

describe("normalizeOcrText, for any recognised text", () => {
  // Texts rich in what the rules treat apart: white space of every kind, ASCII, other scripts.
  const character = fc.oneof(
    fc.constantFrom(...whiteSpace.map((code) => String.fromCodePoint(code))),
    fc.constantFrom("a", "Z", "7", "-", ".", "\u0085", "\u200b"),
    fc.constantFrom("日", "本", "é", "안", "𠮷", "\u00a9"),
    fc.string({ unit: "binary", minLength: 1, maxLength: 1 }),
  );
  const text = fc.array(character, { maxLength: 40 }).map((characters) => characters.join(""));
  const withoutWhiteSpace = (value: string) => [...value].filter((ch) => !isWhiteSpace(ch)).join("");

  test("normalising twice changes nothing more", () => {
    fc.assert(fc.property(text, (input) => normalizeOcrText(normalizeOcrText(input)) === normalizeOcrText(input)));
  });

  test("only white space changes: every other character stays, in order", () => {
    fc.assert(fc.property(text, (input) => withoutWhiteSpace(normalizeOcrText(input)) === withoutWhiteSpace(input)));
  });

  test("the result is one line, trimmed, whose only white space is one space between two ASCII characters", () => {
    fc.assert(
      fc.property(text, (input) => {
        const characters = [...normalizeOcrText(input)];
        return characters.every((ch, i) => {
          if (!isWhiteSpace(ch)) return true;
          const before = characters[i - 1], after = characters[i + 1];
          return ch === " " && before !== undefined && after !== undefined && isAscii(before) && isAscii(after) && !isWhiteSpace(before) && !isWhiteSpace(after);
        });
      }),
    );
  });
});
