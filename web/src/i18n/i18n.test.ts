import { afterEach, beforeEach, describe, expect, test, vi } from "vitest";
import { CATALOGUES, chooseStartLanguage, LANGUAGE_STORAGE_KEY, LANGUAGES } from "./index";

function flatten(catalogue: Record<string, Record<string, string>>): Map<string, string> {
  return new Map(Object.entries(catalogue).flatMap(([group, texts]) => Object.entries(texts).map(([key, text]) => [`${group}.${key}`, text] as const)));
}
const placeholders = (text: string) => (text.match(/\{\{[^}]*\}\}/g) ?? []).sort();
const english = flatten(CATALOGUES.en);

describe("the catalogue", () => {
  test("has a catalogue for exactly the listed languages", () => {
    expect(Object.keys(CATALOGUES).sort()).toEqual(LANGUAGES.map((l) => l.code).sort());
  });

  test("English has the 65 keys in their eight groups", () => {
    expect(Object.fromEntries(Object.entries(CATALOGUES.en).map(([group, texts]) => [group, Object.keys(texts).length]))).toEqual({
      login: 21, main: 5, clarification: 9, draft: 7, error: 7, update: 4, settings: 3, linkSignIn: 9,
    });
  });

  describe.each(LANGUAGES.map((l) => l.code))("%s", (code) => {
    const texts = flatten(CATALOGUES[code]);

    test("has exactly the English keys, each with the same placeholders", () => {
      expect([...texts.keys()]).toEqual([...english.keys()]);
      for (const [key, text] of texts) expect([key, placeholders(text)]).toEqual([key, placeholders(english.get(key)!)]);
    });

    test("keeps the fixed parts", () => {
      expect(texts.get("login.otpPlaceholder")).toBe("000000");
      expect(texts.get("update.currentVersion")).toContain("v{{version}}");
      expect(texts.get("error.screenPermissionDesc")).toContain("Quillory");
      expect(texts.get("update.message")).toContain("Quillory");
      // Each is followed on screen by a value, so it ends with its own separator.
      for (const key of ["login.hintText", "draft.remaining", "linkSignIn.account"]) expect(texts.get(key)).toMatch(/[ :：]$/);
      for (const text of texts.values()) expect(text.trim()).not.toBe("");
    });
  });

  test.each([
    ["en", "Press {{shortcut}} to capture the message you want to reply to.", "By continuing, you agree to our ", " and ", "."],
    ["ja", "{{shortcut}} を押して、返信したいメッセージを選択してください。", "続行することで", "と", "に同意したものとみなします。"],
    ["ko", "{{shortcut}} 를 눌러 답장할 메시지를 선택하세요.", "계속하시면 ", " 및 ", "에 동의하는 것으로 간주됩니다."],
    ["es", "Pulsa {{shortcut}} para capturar el mensaje al que quieres responder.", "Al continuar, aceptas nuestros ", " y nuestra ", "."],
    ["fr", "Appuyez sur {{shortcut}} pour capturer le message auquel vous souhaitez répondre.", "En continuant, vous acceptez nos ", " et notre ", "."],
    ["de", "Drücke {{shortcut}}, um die Nachricht auszuwählen, auf die du antworten möchtest.", "Indem du fortfährst, akzeptierst du unsere ", " und ", "."],
    ["zh-Hans", "按 {{shortcut}} 选择您想回复的消息。", "继续即表示您同意我们的", "和", "。"],
    ["zh-Hant", "按 {{shortcut}} 選取您想回覆的訊息。", "繼續即表示您同意我們的", "與", "。"],
  ] as const)("%s words the hint and the terms sentence in its own order", (code, hint, before, middle, after) => {
    const { main, login } = CATALOGUES[code];
    expect([main.shortcutHint, login.agreeTermsBefore, login.agreeTermsMiddle, login.agreeTermsAfter]).toEqual([hint, before, middle, after]);
  });
});

describe("the start language", () => {
  test.each([
    [null, "zh-TW", "zh-Hant"],
    [null, "zh-HK", "zh-Hant"],
    [null, "zh-Hant-CN", "zh-Hant"],
    [null, "zh-CN", "zh-Hans"],
    [null, "zh-SG", "zh-Hans"],
    [null, "zh-MO", "zh-Hans"],
    [null, "zh", "zh-Hans"],
    [null, "de-CH", "de"],
    [null, "pt-BR", "en"],
    [null, "EN-GB", "en"],
    [null, "JA", "ja"],
    [null, "", "en"],
    ["ko", "ja-JP", "ko"],
    ["", "ja-JP", "ja"],
    ["xx-unknown", "fr-FR", "xx-unknown"],
  ])("stored %j with system language %j gives %s", (stored, system, expected) => {
    expect(chooseStartLanguage(stored, system)).toBe(expected);
  });
});

describe("the instance", () => {
  const navigatorLanguage = vi.spyOn(Object.getPrototypeOf(navigator), "language", "get");

  async function freshCatalogue(stored: string | null, system: string) {
    localStorage.clear();
    if (stored !== null) localStorage.setItem(LANGUAGE_STORAGE_KEY, stored);
    navigatorLanguage.mockReturnValue(system);
    vi.resetModules();
    return (await import("./index")).default;
  }

  beforeEach(() => localStorage.clear());
  afterEach(() => navigatorLanguage.mockReset());

  test("starts in the detected language without storing it, and stores a later pick", async () => {
    const i18n = await freshCatalogue(null, "de-CH");
    expect(i18n.language).toBe("de");
    expect(i18n.t("settings.title")).toBe("Einstellungen");
    expect(localStorage.getItem(LANGUAGE_STORAGE_KEY)).toBeNull();

    const { changeLanguage } = await import("./index");
    await changeLanguage("fr");
    expect(localStorage.getItem(LANGUAGE_STORAGE_KEY)).toBe("fr");
    expect(i18n.t("settings.close")).toBe("Fermer");
  });

  test("a stored choice wins over the system language; an unknown one falls back to English texts", async () => {
    expect((await freshCatalogue("ko", "ja-JP")).t("settings.language")).toBe("언어");
    const i18n = await freshCatalogue("xx", "ja-JP");
    expect(i18n.language).toBe("xx");
    expect(i18n.t("settings.language")).toBe("Language");
  });

  test.each([
    [null, "zh-TW", "zh-Hant"],
    ["ja", "en-US", "ja"],
    ["xx", "ko-KR", "en"],
  ])("stored %j with system language %j marks the document %s, and a switch re-marks it", async (stored, system, lang) => {
    document.documentElement.lang = "en"; // as the page is stored
    await freshCatalogue(stored, system);
    expect(document.documentElement.lang).toBe(lang);
    const { changeLanguage } = await import("./index");
    await changeLanguage("zh-Hans");
    expect(document.documentElement.lang).toBe("zh-Hans");
  });

  test("fills placeholders as given, without escaping", async () => {
    const i18n = await freshCatalogue(null, "en-US");
    expect(i18n.t("main.shortcutHint", { shortcut: "Ctrl+Shift+S" })).toBe("Press Ctrl+Shift+S to capture the message you want to reply to.");
    expect(i18n.t("update.currentVersion", { version: "<b>1.2.3</b> & co" })).toBe("Current version: v<b>1.2.3</b> & co");
  });
});
