// The settings card over the signed-in screen: language, Logout, version. Only its close button
// and Logout close it; the dimmed layer ignores clicks and keys. While it is open the keyboard
// focus stays on its own controls.
import { useEffect, useId, useRef, type MouseEvent } from "react";
import { useTranslation } from "react-i18next";
import { changeLanguage, LANGUAGES, shownLanguage } from "../i18n";
import { ChevronDownIcon, CrossIcon } from "./Icons";
import { dialogBackdrop, dialogCard } from "./styles";
import { useTabsInside } from "./useTabsInside";

interface SettingsDialogProps {
  appVersion: string;
  onClose: () => void;
  onSignOut: () => void;
}

export function SettingsDialog({ appVersion, onClose, onSignOut }: SettingsDialogProps) {
  const { t, i18n } = useTranslation();
  const titleId = useId();
  const selectId = useId();
  const current = shownLanguage(i18n.language);
  const cardRef = useRef<HTMLDivElement>(null);
  const selectRef = useRef<HTMLSelectElement>(null);
  const logout = () => {
    onClose();
    onSignOut();
  };

  // The control that opened the dialog, which has the focus back when it closes.
  const opener = useRef(document.activeElement);

  useTabsInside(cardRef);
  useEffect(() => {
    selectRef.current?.focus();
    return () => {
      // Back to the control that opened the dialog, unless the next screen has taken the focus.
      const [active, back] = [document.activeElement, opener.current];
      if (back instanceof HTMLElement && back.isConnected && (active === null || active === document.body)) back.focus();
    };
  }, []);

  // A press on the dimmed layer does nothing, not even take the focus away from the card.
  const holdFocus = (event: MouseEvent) => {
    if (event.target === event.currentTarget) event.preventDefault();
  };

  return (
    <div onMouseDown={holdFocus} className={dialogBackdrop}>
      <div
        ref={cardRef}
        role="dialog"
        aria-modal="true"
        aria-labelledby={titleId}
        tabIndex={-1}
        className={`${dialogCard} overflow-hidden outline-none`}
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
            {/* Drawn by the page, not the toolkit's theme, so it needs its own arrow. */}
            <div className="relative mt-2">
              <select
                ref={selectRef}
                id={selectId}
                value={current}
                onChange={(event) => void changeLanguage(event.target.value)}
                className="w-full appearance-none rounded-lg border border-zinc-200 bg-white px-3 py-2 text-sm font-medium text-zinc-900 focus:outline-none focus:ring-2 focus:ring-zinc-300"
              >
                {LANGUAGES.map((language) => (
                  <option key={language.code} value={language.code}>
                    {language.nativeName}
                  </option>
                ))}
              </select>
              <ChevronDownIcon size={16} className="pointer-events-none absolute top-1/2 right-3 -translate-y-1/2 text-zinc-400" />
            </div>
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
