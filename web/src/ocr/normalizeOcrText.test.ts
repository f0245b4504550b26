import fc from "fast-check";
import { describe, expect, test } from "vitest";
import { normalizeOcrText } from "./normalizeOcrText";

// Every white-space character the normalisation knows.
const whiteSpace = [0x09, 0x0a, 0x0b, 0x0c, 0x0d, 0x20, 0xa0, 0x1680, 0x2000, 0x2001, 0x2002, 0x2003, 0x2004, 0x2005, 0x2006, 0x2007, 0x2008, 0x2009, 0x200a, 0x2028, 0x2029, 0x202f, 0x205f, 0x3000, 0xfeff];
const isWhiteSpace = (ch: string) => whiteSpace.includes(ch.codePointAt(0)!);

describe("normalizeOcrText", () => {
  test.each([
    ["a line feed between lines", "Hello\nworld", "Hello world"],
    ["carriage return and line feed", "Hello\r\nworld", "Hello world"],
    ["a space between Japanese words", "今日は 晴れ", "今日は晴れ"],
    ["digits between Japanese words", "合計 100 円", "合計100円"],
    ["an accented letter keeps its spaces", "café au lait", "café au lait"],
    ["an ideographic space between ASCII letters", "a\u3000b", "a b"],
    ["an ideographic space between Japanese characters", "日\u3000本", "日本"],
    ["two spaces and a tab", "Hello  \tworld", "Hello world"],
    ["white space only", " \t\n \r\n\t ", ""],
    ["a non-breaking space between English words", "Hello\u00A0world", "Hello world"],
    ["an English word before a Japanese one", "Hello 世界", "Hello世界"],
    ["the empty text", "", ""],
    ["runs at both ends", "\u3000 Hello world \n", "Hello world"],
    ["a mixed run next to a Japanese character", "日 \u3000 a", "日a"],
    ["Korean words keep their spaces", "네, 금요일 오전에 회의실에서 봬요!", "네, 금요일 오전에 회의실에서 봬요!"],
    ["a Korean line feed and an ideographic space become spaces", "네,\n금요일\u3000오전에", "네, 금요일 오전에"],
    ["German umlauts and sharp s", "Schönen Gruß\naus Köln, Übermorgen über Zürich", "Schönen Gruß aus Köln, Übermorgen über Zürich"],
    ["French accents and à", "Je ne pourrai pas être présent à la réunion de lundi à 9 h", "Je ne pourrai pas être présent à la réunion de lundi à 9 h"],
    ["French guillemets with non-breaking spaces", "Il a dit\u00A0« oui »\u00A0!", "Il a dit « oui » !"],
    ["French œ", "un cœur d’or et une œuvre", "un cœur d’or et une œuvre"],
    ["Spanish ¿ and ¡", "el sábado: ¿sigue en pie? ¡Genial!", "el sábado: ¿sigue en pie? ¡Genial!"],
    ["Portuguese and a currency sign", "Olá a todos, 45 € pela revisão", "Olá a todos, 45 € pela revisão"],
    ["Greek and Cyrillic", "Καλημέρα σας Добрый день", "Καλημέρα σας Добрый день"],
    ["Thai keeps the space between phrases", "สวัสดี ครับ", "สวัสดี ครับ"],
    ["a mixed Japanese and English line", "明日の meeting は Zoom Room で 10:00 から", "明日のmeetingはZoom Roomで10:00から"],
    ["an accented letter beside a Japanese word keeps the space", "café 日本", "café 日本"],
    ["Chinese with fullwidth punctuation", "你好 ， 明天 见 。", "你好，明天见。"],
    ["katakana with the prolonged sound mark, halfwidth katakana, a sound mark", "ラー メン ｶﾀ ｶﾅ か\u3099 き", "ラーメンｶﾀｶﾅか\u3099き"],
    ["fullwidth digits between Japanese words", "合計 １００ 円", "合計１００円"],
    ["an astral Han character", "𠮷 野", "𠮷野"],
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
    expect(normalizeOcrText(`é${ws}à`)).toBe("é à");
    expect(normalizeOcrText(`네${ws}요`)).toBe("네 요");
  });

  test.each([["200B (zero-width space)", "\u200B"], ["0085 (next line)", "\u0085"], ["180E (Mongolian vowel separator)", "\u180E"]])("U+%s is no white space", (_name, ch) => {
    expect(normalizeOcrText(`a${ch}b`)).toBe(`a${ch}b`);
  });
});

describe("normalizeOcrText, for any recognised text", () => {
  type Ranges = [number, number][];
  const fromRanges = (ranges: Ranges) => fc.oneof(...ranges.map(([min, max]) => fc.integer({ min, max }).map((code) => String.fromCodePoint(code))));
  const inRanges = (ranges: Ranges, ch: string) => ranges.some(([min, max]) => ch.codePointAt(0)! >= min && ch.codePointAt(0)! <= max);
  // Letters of scripts written with spaces between words: Latin with its accents, Greek, Cyrillic, Hangul.
  const spacedLetters: Ranges = [[0x41, 0x5a], [0x61, 0x7a], [0xc0, 0xd6], [0xd8, 0xf6], [0xf8, 0x17f], [0x3b1, 0x3c9], [0x410, 0x44f], [0xac00, 0xd7a3]];
  // Han, Hiragana and Katakana letters.
  const unspacedLetters: Ranges = [[0x3400, 0x4dbf], [0x4e00, 0x9fff], [0x3041, 0x3096], [0x30a1, 0x30fa]];
  // Texts rich in what the rules treat apart: white space of every kind, ASCII, other scripts.
  const character = fc.oneof(
    fc.constantFrom(...whiteSpace.map((code) => String.fromCodePoint(code))),
    fc.constantFrom("a", "Z", "7", "-", ".", "\u0085", "\u200b", "、", "ー", "１", "€", "«", "¿"),
    fromRanges(spacedLetters),
    fromRanges(unspacedLetters),
    fc.string({ unit: "binary", minLength: 1, maxLength: 1 }),
  );
  const text = fc.array(character, { maxLength: 40 }).map((characters) => characters.join(""));
  const withoutWhiteSpace = (value: string) => [...value].filter((ch) => !isWhiteSpace(ch)).join("");
  // For each two neighbouring characters that are not white space: the two, and whether white space
  // stands between them.
  const gaps = (value: string) => {
    const characters = [...value];
    const result: { before: string; after: string; spaced: boolean }[] = [];
    let previous: string | undefined;
    let spaced = false;
    for (const ch of characters) {
      if (isWhiteSpace(ch)) {
        spaced = true;
        continue;
      }
      if (previous !== undefined) result.push({ before: previous, after: ch, spaced });
      previous = ch;
      spaced = false;
    }
    return result;
  };

  test("normalising twice changes nothing more", () => {
    fc.assert(fc.property(text, (input) => normalizeOcrText(normalizeOcrText(input)) === normalizeOcrText(input)));
  });

  test("only white space changes: every other character stays, in order", () => {
    fc.assert(fc.property(text, (input) => withoutWhiteSpace(normalizeOcrText(input)) === withoutWhiteSpace(input)));
  });

  test("the result is one line, trimmed, whose only white space is single spaces", () => {
    fc.assert(
      fc.property(text, (input) => {
        const characters = [...normalizeOcrText(input)];
        return characters.every((ch, i) => {
          if (!isWhiteSpace(ch)) return true;
          const before = characters[i - 1], after = characters[i + 1];
          return ch === " " && before !== undefined && after !== undefined && !isWhiteSpace(before) && !isWhiteSpace(after);
        });
      }),
    );
  });

  test("a space between two letters of scripts written with spaces is never deleted", () => {
    fc.assert(
      fc.property(text, (input) => {
        const after = gaps(normalizeOcrText(input));
        return gaps(input).every((gap, i) => !(gap.spaced && inRanges(spacedLetters, gap.before) && inRanges(spacedLetters, gap.after)) || after[i].spaced);
      }),
    );
  });

  test("no space is left between two Han or kana letters", () => {
    fc.assert(
      fc.property(text, (input) =>
        gaps(normalizeOcrText(input)).every((gap) => !(gap.spaced && inRanges(unspacedLetters, gap.before) && inRanges(unspacedLetters, gap.after))),
      ),
    );
  });
});
