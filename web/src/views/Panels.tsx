// The panels of the quiet phases: ready for a capture, reading, generating.
import { useTranslation } from "react-i18next";
import { WindowLayoutIcon } from "./Icons";
import { SHORTCUT_HINT } from "./platform";
import { ShortcutBadge } from "./ShortcutBadge";

export function ReadyPanel() {
  const { t } = useTranslation();
  return (
    <div className="mt-12 w-full max-w-lg rounded-2xl border border-dashed border-zinc-200 bg-zinc-50/50 p-12 text-center text-zinc-500">
      <WindowLayoutIcon size={40} strokeWidth={1.5} className="mx-auto mb-4 block text-zinc-300" />
      <p className="font-medium text-zinc-700">{t("main.readyText")}</p>
      <p className="mt-3 text-sm">{t("main.shortcutHint", { shortcut: SHORTCUT_HINT })}</p>
      <div className="mt-3">
        <ShortcutBadge variant="keys" />
      </div>
    </div>
  );
}

/** A turning ring above a line of text, while the flow waits. */
export function ProgressPanel({ text }: { text: string }) {
  return (
    <div className="mt-16 flex w-full max-w-lg flex-col items-center gap-4">
      <div role="progressbar" className="size-6 animate-spin rounded-full border-2 border-zinc-200 border-t-zinc-600" />
      <p className="text-sm font-medium text-zinc-500">{text}</p>
    </div>
  );
}
