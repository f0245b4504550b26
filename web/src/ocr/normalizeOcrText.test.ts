import { describe, expect, test } from "vitest";
import { normalizeOcrText } from "./normalizeOcrText";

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
  const whiteSpace = [0x09, 0x0a, 0x0b, 0x0c, 0x0d, 0x20, 0xa0, 0x1680, 0x2000, 0x2001, 0x2002, 0x2003, 0x2004, 0x2005, 0x2006, 0x2007, 0x2008, 0x2009, 0x200a, 0x2028, 0x2029, 0x202f, 0x205f, 0x3000, 0xfeff];
  test.each(whiteSpace.map((code) => [code.toString(16).toUpperCase().padStart(4, "0"), String.fromCodePoint(code)]))("U+%s is white space", (_code, ws) => {
    expect(normalizeOcrText(`a${ws}b`)).toBe("a b");
    expect(normalizeOcrText(`日${ws}本`)).toBe("日本");
    expect(normalizeOcrText(`${ws}${ws}x${ws}`)).toBe("x");
  });

  test.each([["200B (zero-width space)", "\u200B"], ["0085 (next line)", "\u0085"], ["180E (Mongolian vowel separator)", "\u180E"]])("U+%s is no white space", (_name, ch) => {
    expect(normalizeOcrText(`a${ch}b`)).toBe(`a${ch}b`);
  });
});
