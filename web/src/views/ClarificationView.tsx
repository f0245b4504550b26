// Questions the service asks before it drafts: one card per question, optional extra context,
// then "Generate draft" with the answers or "Just generate" without them.
import { useState } from "react";
import { useTranslation } from "react-i18next";
import type { ClarificationQuestion } from "../flow/flowState";
import { contextBox, contextLabel, fadeIn } from "./styles";

interface ClarificationViewProps {
  contextSummary: string;
  questions: ClarificationQuestion[];
  onSubmit: (answers: string[], extraContext?: string) => void;
  onSkip: (extraContext?: string) => void;
}

/** Optional free-text questions may stay blank; every other question needs a non-blank answer. */
function canSubmit(questions: ClarificationQuestion[], answers: string[]): boolean {
  return questions.every((question, index) => (question.type === "free_text" && question.optional) || answers[index].trim() !== "");
}

const multiLineField =
  "min-h-16 w-full resize-y rounded-lg border border-zinc-200 bg-white px-3 py-2 text-sm text-zinc-900 placeholder:text-zinc-400 focus:border-zinc-400 focus:outline-none focus:ring-1 focus:ring-zinc-400";

function replaced<T>(list: T[], index: number, value: T): T[] {
  return list.map((item, i) => (i === index ? value : item));
}

export function ClarificationView({ contextSummary, questions, onSubmit, onSkip }: ClarificationViewProps) {
  const { t } = useTranslation();
  const [answers, setAnswers] = useState(() => questions.map(() => ""));
  const [otherSelected, setOtherSelected] = useState(() => questions.map(() => false));
  const [extraContextOpen, setExtraContextOpen] = useState(false);
  const [extraContext, setExtraContext] = useState("");
  const givenExtraContext = extraContext === "" ? undefined : extraContext;

  const setAnswer = (index: number, text: string) => setAnswers((list) => replaced(list, index, text));
  const chooseOption = (index: number, option: string) => {
    setOtherSelected((list) => replaced(list, index, false));
    setAnswer(index, option);
  };
  const chooseOther = (index: number) => {
    setOtherSelected((list) => replaced(list, index, true));
    setAnswer(index, "");
  };

  return (
    <div className={`flex w-full max-w-[560px] flex-col gap-5 ${fadeIn}`}>
      <div className={`${contextBox} p-4 text-sm`}>
        <span className={contextLabel}>{t("clarification.contextLabel")}</span>
        {contextSummary}
      </div>

      {extraContextOpen ? (
        <textarea
          autoFocus
          value={extraContext}
          onChange={(event) => setExtraContext(event.target.value)}
          placeholder={t("clarification.extraContextPlaceholder")}
          className={multiLineField}
        />
      ) : (
        <button
          type="button"
          onClick={() => setExtraContextOpen(true)}
          className="cursor-pointer self-start border-none bg-transparent p-0 text-left text-[13px] text-zinc-500 transition-colors hover:text-zinc-800"
        >
          {t("clarification.addContext")}
        </button>
      )}

      <div className="flex flex-col gap-4">
        {questions.map((question, index) => (
          <div key={index} className="rounded-xl border border-zinc-200 bg-white p-4 shadow-sm">
            <p className="text-sm font-medium text-zinc-800">{question.question}</p>
            <div className="mt-3">
              {question.type === "multiple_choice" ? (
                <>
                  <div className="flex flex-wrap gap-2">
                    {(question.options ?? []).map((option, optionIndex) => (
                      <OptionButton
                        key={optionIndex}
                        label={option}
                        chosen={!otherSelected[index] && answers[index] === option}
                        onChoose={() => chooseOption(index, option)}
                      />
                    ))}
                    {question.allowOther && (
                      <OptionButton label={t("clarification.otherOption")} chosen={otherSelected[index]} onChoose={() => chooseOther(index)} />
                    )}
                  </div>
                  {otherSelected[index] && (
                    <input
                      type="text"
                      autoFocus
                      value={answers[index]}
                      onChange={(event) => setAnswer(index, event.target.value)}
                      placeholder={t("clarification.otherPlaceholder")}
                      className="mt-2 block w-full rounded-lg border border-zinc-200 bg-white px-3 py-2 text-sm text-zinc-900 placeholder:text-zinc-400 focus:border-zinc-400 focus:outline-none focus:ring-1 focus:ring-zinc-400"
                    />
                  )}
                </>
              ) : (
                <textarea
                  value={answers[index]}
                  onChange={(event) => setAnswer(index, event.target.value)}
                  placeholder={t(question.optional ? "clarification.optionalPlaceholder" : "clarification.defaultPlaceholder")}
                  className={multiLineField}
                />
              )}
            </div>
          </div>
        ))}
      </div>

      <div className="flex justify-end gap-3">
        <button
          type="button"
          onClick={() => onSkip(givenExtraContext)}
          className="cursor-pointer rounded-lg border border-zinc-200 bg-transparent px-4 py-2 text-sm font-medium text-zinc-600 transition-colors hover:bg-zinc-50 hover:text-zinc-800"
        >
          {t("clarification.skipBtn")}
        </button>
        <button
          type="button"
          disabled={!canSubmit(questions, answers)}
          onClick={() => onSubmit(answers, givenExtraContext)}
          className="cursor-pointer rounded-lg border-none bg-zinc-900 px-4 py-2 text-sm font-medium text-white transition-colors hover:bg-zinc-800 disabled:cursor-not-allowed disabled:opacity-30"
        >
          {t("clarification.submitBtn")}
        </button>
      </div>
    </div>
  );
}

function OptionButton({ label, chosen, onChoose }: { label: string; chosen: boolean; onChoose: () => void }) {
  return (
    <button
      type="button"
      aria-pressed={chosen}
      onClick={onChoose}
      className={
        chosen
          ? "cursor-pointer rounded-lg border border-zinc-300 bg-zinc-100 px-3 py-1.5 text-[13px] font-medium text-zinc-900"
          : "cursor-pointer rounded-lg border border-zinc-200 bg-white px-3 py-1.5 text-[13px] text-zinc-600 transition-colors hover:border-zinc-300 hover:bg-zinc-50"
      }
    >
      {label}
    </button>
  );
}
