// Class lists that several views share, so one look is written once.

export const primaryButton =
  "cursor-pointer rounded-lg border-none bg-zinc-900 px-6 py-2.5 text-sm font-semibold text-white shadow-sm transition-colors hover:bg-zinc-800";

export const quietButton =
  "cursor-pointer border-none bg-transparent text-[13px] font-medium text-zinc-400 transition-colors hover:text-zinc-600";

/** The dimmed layer over the whole window that a dialog's card sits on, centred. */
export const dialogBackdrop =
  "fixed inset-0 z-50 flex items-center justify-center bg-black/20 backdrop-blur-sm animate-[fadeIn_0.15s_ease-out]";

/** A dialog's card: its width, frame and shadow. */
export const dialogCard = "w-[90%] max-w-[400px] rounded-2xl border border-zinc-200 bg-white shadow-dialog";

/** The light grey box that shows the service's summary above the questions and the draft. */
export const contextBox = "rounded-xl border border-zinc-200 bg-zinc-50 leading-relaxed text-zinc-600";

export const contextLabel = "mb-1 block text-[10px] font-bold uppercase tracking-wider text-zinc-400";

/** Entrance of notices and views; the animation itself is the stylesheet's business. */
export const fadeIn = "animate-[fadeIn_0.25s_ease-out]";
