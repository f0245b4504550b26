// The settings card over the signed-in screen: language, Logout, version. Only its close button
// and Logout close it; the dimmed layer ignores clicks and keys.
import { useId } from "react";
import { useTranslation } from "react-i18next";
import { changeLanguage, LANGUAGES } from "../i18n";
import { CrossIcon } from "./Icons";

interface SettingsDialogProps {
  appVersion: string;
  onClose: () => void;
  onSignOut: () => void;
}

export function SettingsDialog({ appVersion, onClose, onSignOut }: SettingsDialogProps) {
  const { t, i18n } = useTranslation();
  const titleId = useId();
  const selectId = useId();
  const current = LANGUAGES.some((language) => language.code === i18n.language) ? i18n.language : "en";
  const logout = () => {
    onClose();
    onSignOut();
  };
  return (
    <div className="fixed inset-0 z-50 flex items-center justify-center bg-black/20 backdrop-blur-sm animate-[fadeIn_0.15s_ease-out]">
      <div
        role="dialog"
        aria-modal="true"
        aria-labelledby={titleId}
        className="w-[90%] max-w-[400px] overflow-hidden rounded-2xl border border-zinc-200 bg-white shadow-dialog"
      >
        <div className="flex items-center justify-between border-b border-zinc-100 bg-zinc-50/50 px-5 py-4">
          <h2 id={titleId} className="text-[15px] font-semibold tracking-tight text-zinc-800">
            {t("settings.title")}
          </h2>
          <button
            type="button"
            aria-label={t("settings.close")}
            onClick={onClose}
            className="cursor-pointer border-none bg-transparent p-1 text-zinc-400 transition-colors hover:text-zinc-800"
          >
            <CrossIcon size={20} />
          </button>
        </div>
        <div className="flex flex-col gap-6 p-5">
          <div>
            <label htmlFor={selectId} className="block text-xs font-semibold uppercase tracking-wider text-zinc-500">
              {t("settings.language")}
            </label>
            <select
              id={selectId}
              value={current}
              onChange={(event) => void changeLanguage(event.target.value)}
              className="mt-2 w-full rounded-lg border border-zinc-200 bg-white px-3 py-2 text-sm font-medium text-zinc-900 focus:outline-none focus:ring-2 focus:ring-zinc-300"
            >
              {LANGUAGES.map((language) => (
                <option key={language.code} value={language.code}>
                  {language.nativeName}
                </option>
              ))}
            </select>
          </div>
          <div className="border-t border-zinc-100 pt-5">
            <button
              type="button"
              onClick={logout}
              className="-mx-3 w-[calc(100%+1.5rem)] cursor-pointer rounded-lg border-none bg-transparent px-3 py-2 text-left text-sm font-medium text-red-600 transition-colors hover:bg-red-50"
            >
              {t("main.logout")}
            </button>
          </div>
          {appVersion !== "" && <p className="text-center font-mono text-[11px] text-zinc-400">v{appVersion}</p>}
        </div>
      </div>
    </div>
  );
}
