import fc from "fast-check";
import { describe, expect, test } from "vitest";
import { CONDITION_WORDS, readCondition } from "./conditions";

describe("reading condition words", () => {
  test.each([
    ["CLIENT_VERSION_TOO_OLD:1.4.0", { word: "CLIENT_VERSION_TOO_OLD", value: "1.4.0" }],
    ["CLIENT_VERSION_TOO_OLD:1.4.0:beta", { word: "CLIENT_VERSION_TOO_OLD", value: "1.4.0:beta" }],
    ["CLIENT_VERSION_TOO_OLD", { word: "CLIENT_VERSION_TOO_OLD", value: "" }],
    ["UNAUTHORIZED CLIENT_VERSION_TOO_OLD:2.0.0", { word: "CLIENT_VERSION_TOO_OLD", value: "2.0.0" }],
    ["error: UNAUTHORIZED", { word: "UNAUTHORIZED", value: " UNAUTHORIZED" }],
    ["TOKEN_LIMIT exceeded", { word: "TOKEN_LIMIT", value: "" }],
    ["UNAUTHORIZED and TOKEN_LIMIT", { word: "UNAUTHORIZED", value: "" }],
    ["unauthorized", undefined],
    ["Failed to fetch", undefined],
  ])("%j reads as %j", (message, condition) => {
    expect(readCondition(new Error(message))).toEqual(condition);
  });

  test("a failure that is no error object is read as its text", () => {
    expect(readCondition("UNAUTHORIZED")).toEqual({ word: "UNAUTHORIZED", value: "" });
    expect(readCondition(undefined)).toBeUndefined();
  });
});

describe("reading condition words, for any message", () => {
  const word = fc.constantFrom(...CONDITION_WORDS);
  // Texts near the words: their parts, colons and the words' letters in another case.
  const filler = fc.string({ unit: fc.constantFrom("UNAUTHORIZED".slice(0, 5), "TOKEN_", "_LIMIT", "unauthorized", ":", " ", "x", "é") });
  const hasNoWord = (text: string) => CONDITION_WORDS.every((w) => !text.includes(w));

  test("a message without a condition word reads as none", () => {
    fc.assert(fc.property(fc.oneof(filler, fc.string()).filter(hasNoWord), (message) => readCondition(new Error(message)) === undefined));
  });

  test("a message with condition words reads as the first word of the list it holds, valued after its first colon", () => {
    fc.assert(
      fc.property(fc.array(fc.tuple(filler, word), { minLength: 1, maxLength: 3 }), filler, (parts, end) => {
        const message = parts.map(([before, w]) => before + w).join("") + end;
        // The fillers cannot spell a word, so the message holds exactly the words put in.
        const expected = CONDITION_WORDS.find((w) => parts.some(([, held]) => held === w))!;
        const colon = message.indexOf(":");
        expect(readCondition(new Error(message))).toEqual({ word: expected, value: colon < 0 ? "" : message.slice(colon + 1) });
        expect(readCondition(message)).toEqual(readCondition(new Error(message)));
      }),
    );
  });
});
