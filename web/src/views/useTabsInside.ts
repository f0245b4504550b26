// Keeps the keyboard focus inside an open dialog's card.
import { useEffect, type RefObject } from "react";

/** Tab and Shift+Tab go round the card's controls, never to the screen under the dimmed layer. */
export function useTabsInside(cardRef: RefObject<HTMLElement | null>) {
  useEffect(() => {
    function keepTabInside(event: KeyboardEvent) {
      if (event.key !== "Tab" || event.altKey || event.ctrlKey || event.metaKey) return;
      const controls = [...cardRef.current!.querySelectorAll<HTMLElement>("button, select")];
      const at = controls.indexOf(document.activeElement as HTMLElement);
      const next = event.shiftKey ? (at <= 0 ? controls.length - 1 : at - 1) : (at + 1) % controls.length;
      event.preventDefault();
      controls[next].focus();
    }
    document.addEventListener("keydown", keepTabInside);
    return () => document.removeEventListener("keydown", keepTabInside);
  }, [cardRef]);
}
