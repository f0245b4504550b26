// The bridge stand-in for Vitest: the very script that Chromium page tests inject, evaluated here.
import script from "./page/bridgeStandIn.js?raw";

export type CommandHandler = (args: Record<string, unknown>) => unknown;

export interface BridgeCall {
  command: string;
  args: Record<string, unknown>;
}

export interface BridgeStandIn {
  /** Every invocation so far, in order. */
  readonly calls: BridgeCall[];
  /** Answers `command` with `handler(args)` (throw to reject); `undefined` removes the handler. */
  setHandler(command: string, handler: CommandHandler | undefined): void;
  /** Delivers an event to the page's listeners as the native side would; gives their number. */
  emit(event: string, payload: unknown): number;
  listenerCount(event: string): number;
}

declare global {
  // eslint-disable-next-line no-var
  var __QUILLORY_TEST__: BridgeStandIn | undefined;
}

/** Installs a fresh stand-in (replacing any earlier one) answering the given commands. */
export function installBridgeStandIn(handlers: Record<string, CommandHandler> = {}): BridgeStandIn {
  new Function(script)();
  const standIn = globalThis.__QUILLORY_TEST__!;
  for (const [command, handler] of Object.entries(handlers)) standIn.setHandler(command, handler);
  return standIn;
}

/** Removes the stand-in: the page is then outside the shell again. */
export function uninstallBridgeStandIn(): void {
  delete globalThis.__QUILLORY_IPC__;
  delete globalThis.__QUILLORY_TEST__;
}
