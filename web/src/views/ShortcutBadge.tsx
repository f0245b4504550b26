// The capture shortcut, as a chip in the header or as a row of key caps in the ready panel.
import { Fragment } from "react";
import { IS_MAC } from "./platform";

const COMPACT_TEXT = IS_MAC ? "⌘ ⇧ S" : "Ctrl+Shift+S";
const KEY_CAPS = IS_MAC ? ["⌘", "⇧", "S"] : ["Ctrl", "Shift", "S"];

export function ShortcutBadge({ variant = "compact" }: { variant?: "compact" | "keys" }) {
  if (variant === "compact") {
    return <span className="rounded-md bg-zinc-100 px-2 py-1 font-mono text-xs text-zinc-500">{COMPACT_TEXT}</span>;
  }
  return (
    <span className="inline-flex items-center gap-1.5 rounded-lg border border-zinc-200 bg-white px-3 py-1.5 shadow-sm">
      {KEY_CAPS.map((key, index) => (
        <Fragment key={key}>
          {!IS_MAC && index > 0 && <span className="text-xs text-zinc-400">+</span>}
          <kbd className="rounded border border-zinc-200 bg-zinc-100 px-1.5 py-0.5 font-mono text-xs text-zinc-700">{key}</kbd>
        </Fragment>
      ))}
    </span>
  );
}
