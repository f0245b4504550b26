// The service reports conditions by a condition word inside an error message, some followed by
// ':' and a value.

/** In the order in which they are tested: the first one found decides. */
export const CONDITION_WORDS = ["CLIENT_VERSION_TOO_OLD", "UNAUTHORIZED", "TOKEN_LIMIT"] as const;

export type ConditionWord = (typeof CONDITION_WORDS)[number];

export interface Condition {
  word: ConditionWord;
  /** Everything after the first ':' of the whole message, untrimmed; empty without ':'. */
  value: string;
}

/** The text of a failure: an error's message, anything else turned into text. */
export function messageOf(failure: unknown): string {
  return failure instanceof Error ? failure.message : String(failure);
}

/** The condition a failure reports, or undefined when its message holds no condition word. */
export function readCondition(failure: unknown): Condition | undefined {
  const message = messageOf(failure);
  const word = CONDITION_WORDS.find((candidate) => message.includes(candidate));
  if (!word) return undefined;
  const colon = message.indexOf(":");
  return { word, value: colon < 0 ? "" : message.slice(colon + 1) };
}
