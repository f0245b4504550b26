// The platform test, made once when the script loads: the Mac shows its own key symbols.
export const IS_MAC = navigator.platform.startsWith("Mac");

/** The shortcut as the ready panel's hint spells it. */
export const SHORTCUT_HINT = IS_MAC ? "⌘+Shift+S" : "Ctrl+Shift+S";
