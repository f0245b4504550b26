// Answers arrive late and nothing is cancelled, so every capture, permission event, deep-link
// sign-in and sign-out starts a new generation; an outcome is only applied while the generation
// that made its request is still the newest. That keeps the newest capture's outcome on screen
// and keeps a sign-out's return to idle from being undone by an older request.
import { useMemo, useRef } from "react";

/** Tells whether the generation it was made for is still the newest. */
export type IsCurrent = () => boolean;

export interface Generations {
  /** Starts a new generation and gives its check. */
  start(): IsCurrent;
  /** The check of the generation running now. */
  current(): IsCurrent;
}

export function useGenerations(): Generations {
  const newest = useRef(0);
  return useMemo(() => {
    const checkFor = (generation: number) => () => newest.current === generation;
    return {
      start: () => checkFor(++newest.current),
      current: () => checkFor(newest.current),
    };
  }, []);
}
