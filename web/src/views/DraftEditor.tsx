// The draft, editable in place, with up to three rewrites by instruction and the copy button.
import { useEffect, useRef, useState, type RefObject } from "react";
import { useTranslation } from "react-i18next";
import { rewriteDraft } from "../rpc/drafts";
import { contextBox, contextLabel, fadeIn } from "./styles";

export const MAX_ADJUSTMENTS = 3;
const COPIED_LABEL_MS = 2000;

/** Gives `target` the keyboard focus unless the user has put it somewhere other than `from`
 *  meanwhile: a pressed button or a field disabled while a request ran leaves it nowhere. */
function focusUnlessElsewhere(target: HTMLElement | null, from?: HTMLElement | null) {
  const active = document.activeElement;
  if (active === null || active === document.body || active === from) target?.focus();
}

interface DraftEditorProps {
  contextSummary: string;
  /** Read once, as the draft area's initial text. */
  draft: string;
  detectedLanguage?: string;
  textareaRef: RefObject<HTMLTextAreaElement>;
  onCopy: () => Promise<void>;
}

export function DraftEditor({ contextSummary, draft, detectedLanguage, textareaRef, onCopy }: DraftEditorProps) {
  const { t } = useTranslation();
  const [copied, setCopied] = useState(false);
  const [adjustCount, setAdjustCount] = useState(0);
  const [instruction, setInstruction] = useState("");
  const [adjusting, setAdjusting] = useState(false);
  const mounted = useRef(false);
  const instructionRef = useRef<HTMLInputElement>(null);
  const adjustButtonRef = useRef<HTMLButtonElement>(null);
  const copyButtonRef = useRef<HTMLButtonElement>(null);
  const rewriteEnded = useRef(false);
  const remaining = MAX_ADJUSTMENTS - adjustCount;

  // A new draft is where the user goes next: to edit it or copy it.
  useEffect(() => {
    mounted.current = true;
    focusUnlessElsewhere(textareaRef.current);
    return () => {
      mounted.current = false;
    };
  }, [textareaRef]);

  // After a rewrite, once the field is enabled again: the next instruction, or the draft itself
  // when no rewrite is left.
  useEffect(() => {
    if (adjusting || !rewriteEnded.current) return;
    rewriteEnded.current = false;
    focusUnlessElsewhere(instructionRef.current ?? textareaRef.current, adjustButtonRef.current);
  }, [adjusting, textareaRef]);

  async function requestAdjustment() {
    const text = textareaRef.current?.value ?? "";
    const wanted = instruction.trim();
    if (wanted === "" || text.trim() === "" || remaining <= 0) return;
    setAdjusting(true);
    try {
      const rewritten = await rewriteDraft(text, wanted, detectedLanguage);
      // The flow's area reference may belong to a newer editor by now: only a mounted editor writes.
      if (!mounted.current || rewritten === undefined) return;
      if (textareaRef.current) textareaRef.current.value = rewritten;
      setAdjustCount((count) => count + 1);
      setInstruction("");
    } catch {
      // A failed rewrite keeps text, instruction and count for another try.
    } finally {
      if (mounted.current) {
        rewriteEnded.current = true;
        setAdjusting(false);
      }
    }
  }

  async function copyDraft() {
    try {
      await onCopy();
    } catch {
      return;
    }
    setCopied(true);
    setTimeout(() => setCopied(false), COPIED_LABEL_MS);
    focusUnlessElsewhere(textareaRef.current, copyButtonRef.current);
  }

  return (
    <div className={`flex h-full min-h-0 w-full max-w-[560px] flex-col gap-4 ${fadeIn}`}>
      <div className={`${contextBox} px-4 py-3 text-[13px]`}>
        <span className={contextLabel}>{t("draft.contextLabel")}</span>
        {contextSummary}
      </div>

      <textarea
        ref={textareaRef}
        defaultValue={draft}
        className="min-h-[200px] flex-1 resize-none rounded-xl border border-zinc-200 bg-white p-5 font-sans text-[15px] leading-[1.6] text-zinc-900 shadow-sm shadow-zinc-100 focus:border-zinc-400 focus:outline-none focus:ring-1 focus:ring-zinc-400"
      />

      {remaining > 0 && (
        <div>
          <div className="flex gap-2">
            <input
              ref={instructionRef}
              type="text"
              value={instruction}
              onChange={(event) => setInstruction(event.target.value)}
              placeholder={t("draft.adjustPlaceholder")}
              disabled={adjusting}
              className="min-w-0 flex-1 rounded-lg border border-zinc-200 bg-white px-3 py-2 text-sm text-zinc-900 placeholder:text-zinc-400 focus:border-zinc-400 focus:outline-none focus:ring-1 focus:ring-zinc-400"
            />
            <button
              ref={adjustButtonRef}
              type="button"
              onClick={() => void requestAdjustment()}
              disabled={adjusting || instruction.trim() === ""}
              className="cursor-pointer whitespace-nowrap rounded-lg border border-zinc-200 bg-zinc-50 px-3 py-2 text-[13px] font-medium text-zinc-700 transition-colors hover:bg-zinc-100 disabled:cursor-not-allowed disabled:opacity-40"
            >
              {adjusting ? t("draft.adjusting") : t("draft.adjustBtn")}
            </button>
          </div>
          <p className="mt-1.5 text-right text-[11px] text-zinc-400">
            {t("draft.remaining")}
            {remaining}/{MAX_ADJUSTMENTS}
          </p>
        </div>
      )}

      <div className="flex justify-end">
        <button
          ref={copyButtonRef}
          type="button"
          onClick={() => void copyDraft()}
          className="cursor-pointer rounded-lg border-none bg-zinc-900 px-4 py-2 text-[13px] font-medium text-white shadow-sm shadow-zinc-200 transition-opacity hover:opacity-90"
        >
          {copied ? t("draft.copiedBtn") : t("draft.copyBtn")}
        </button>
      </div>
    </div>
  );
}
