// The bar on top of every screen: logo and brand, and on the signed-in screen the shortcut chip
// and the settings button.
import { useTranslation } from "react-i18next";
import { SERVICE_BASE_URL } from "../config";
import { GearIcon, PaperPlaneIcon } from "./Icons";
import { ShortcutBadge } from "./ShortcutBadge";

const BRAND = new URL(SERVICE_BASE_URL).hostname;

/** Without `onOpenSettings` the bar has nothing at its right end. */
export function Header({ onOpenSettings }: { onOpenSettings?: () => void }) {
  const { t } = useTranslation();
  return (
    <header className="flex shrink-0 items-center justify-between border-b border-zinc-100 px-6 py-4">
      <h1 className="flex items-center gap-2 text-xl font-bold tracking-tight text-zinc-900">
        <span className="flex size-8 items-center justify-center rounded-xl bg-zinc-900 text-white">
          <PaperPlaneIcon size={16} strokeWidth={2.5} />
        </span>
        {BRAND}
      </h1>
      {onOpenSettings && (
        <div className="flex items-center gap-3">
          <ShortcutBadge variant="compact" />
          <button
            type="button"
            aria-label={t("settings.title")}
            onClick={onOpenSettings}
            className="cursor-pointer rounded-md border-none bg-transparent p-1 text-zinc-400 transition-colors hover:bg-zinc-100 hover:text-zinc-800"
          >
            <GearIcon size={20} />
          </button>
        </div>
      )}
    </header>
  );
}
