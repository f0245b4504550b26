import { describe, expect, test } from "vitest";
import { readCondition } from "./conditions";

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
