// The interface's one text catalogue. Set up when the script loads, before the first render.
import { createInstance } from "i18next";
import { initReactI18next } from "react-i18next";
import de from "./locales/de";
import en from "./locales/en";
import es from "./locales/es";
import fr from "./locales/fr";
import ja from "./locales/ja";
import ko from "./locales/ko";
import zhHans from "./locales/zh-Hans";
import zhHant from "./locales/zh-Hant";

/** The languages offered in the settings dialog, in this order. */
export const LANGUAGES = [
  { code: "en", nativeName: "English" },
  { code: "ja", nativeName: "日本語" },
  { code: "ko", nativeName: "한국어" },
  { code: "es", nativeName: "Español" },
  { code: "fr", nativeName: "Français" },
  { code: "de", nativeName: "Deutsch" },
  { code: "zh-Hans", nativeName: "简体中文" },
  { code: "zh-Hant", nativeName: "繁體中文" },
] as const;

export type LanguageCode = (typeof LANGUAGES)[number]["code"];

export const CATALOGUES = { en, ja, ko, es, fr, de, "zh-Hans": zhHans, "zh-Hant": zhHant } satisfies Record<LanguageCode, typeof en>;

/** The local-storage key of the language last picked in the settings dialog. */
export const LANGUAGE_STORAGE_KEY = "quillory-language";

/** The interface language for a system language such as "de-CH" or "zh-Hant-CN". */
export function detectLanguage(systemLanguage: string): LanguageCode {
  const lower = systemLanguage.toLowerCase();
  for (const code of ["ja", "ko", "es", "fr", "de"] as const) if (lower.startsWith(code)) return code;
  if (lower.startsWith("zh")) return ["tw", "hk", "hant"].some((mark) => lower.includes(mark)) ? "zh-Hant" : "zh-Hans";
  return "en";
}

/** The listed language whose texts show for `code`: English for a code outside the list. */
export function shownLanguage(code: string): LanguageCode {
  return LANGUAGES.find((language) => language.code === code)?.code ?? "en";
}

/** A stored non-empty choice is used as it is (even one not in the list); otherwise the system's. */
export function chooseStartLanguage(stored: string | null, systemLanguage: string): string {
  return stored ? stored : detectLanguage(systemLanguage);
}

function storedLanguage(): string | null {
  try {
    return globalThis.localStorage?.getItem(LANGUAGE_STORAGE_KEY) ?? null;
  } catch {
    return null; // storage refused: behave as if nothing was picked
  }
}

const i18n = createInstance();
void i18n.use(initReactI18next).init({
  resources: Object.fromEntries(Object.entries(CATALOGUES).map(([code, translation]) => [code, { translation }])),
  lng: chooseStartLanguage(storedLanguage(), globalThis.navigator?.language ?? ""),
  fallbackLng: "en",
  keySeparator: ".",
  interpolation: { escapeValue: false },
  initAsync: false,
});

// The document speaks the language of its texts, so that the web view picks glyph forms (Han
// characters differ between Chinese and Japanese) and line breaking by it. The page as stored
// says "en".
function markDocumentLanguage(code: string) {
  if (globalThis.document) document.documentElement.lang = shownLanguage(code);
}
markDocumentLanguage(i18n.language);

// Attached only now that the start language is settled, so only a later change is remembered
// and a detected language keeps following the system's.
i18n.on("languageChanged", (code) => {
  markDocumentLanguage(code);
  try {
    globalThis.localStorage?.setItem(LANGUAGE_STORAGE_KEY, code);
  } catch (error) {
    console.error("Failed to store the interface language:", error);
  }
});

/** Switches the interface language; every `useTranslation` component renders again. */
export function changeLanguage(code: string): Promise<unknown> {
  return i18n.changeLanguage(code);
}

export default i18n;
