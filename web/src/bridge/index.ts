// The page's side of the shell's command bridge. The shell injects `window.__QUILLORY_IPC__`
// before any page script runs; everything native goes through it.

/** The transport the shell injects (tests install a stand-in of the same shape). */
export interface QuilloryIpc {
  invoke(command: string, args: object): Promise<unknown>;
  callback(fn: (message: unknown) => void): number;
  runCallback(id: number, message: unknown): void;
  forgetCallback(id: number): void;
}

/** One emission of a native event, as delivered to a listener. */
export interface BridgeEvent<T = unknown> {
  event: string;
  id: number;
  payload: T;
}

export type Unlisten = () => Promise<void>;

declare global {
  // eslint-disable-next-line no-var
  var __QUILLORY_IPC__: QuilloryIpc | undefined;
}

export const OUTSIDE_SHELL_MESSAGE =
  "The Quillory command bridge is missing: the page is not running inside the application shell";

function transport(): QuilloryIpc {
  const ipc = globalThis.__QUILLORY_IPC__;
  if (!ipc) throw new Error(OUTSIDE_SHELL_MESSAGE);
  return ipc;
}

/** Invokes a native command; resolves with its JSON result, rejects with its error value. */
export async function invoke(command: string, args: object = {}): Promise<unknown> {
  return transport().invoke(command, args);
}

/**
 * Listens to a native event of any target. The handler receives `{ event, id, payload }`.
 * Resolves with the operation that stops listening.
 */
export async function listen<T = unknown>(event: string, handler: (event: BridgeEvent<T>) => void): Promise<Unlisten> {
  const ipc = transport();
  const handlerId = ipc.callback((message) => handler(message as BridgeEvent<T>));
  let eventId: unknown;
  try {
    eventId = await ipc.invoke("plugin:event|listen", { event, target: { kind: "Any" }, handler: handlerId });
  } catch (error) {
    ipc.forgetCallback(handlerId);
    throw error;
  }
  return async () => {
    try {
      await ipc.invoke("plugin:event|unlisten", { event, eventId });
    } finally {
      ipc.forgetCallback(handlerId);
    }
  };
}

/** The application version from the shell ("plugin:app|version"). */
export async function getAppVersion(): Promise<string> {
  const version = await invoke("plugin:app|version");
  if (typeof version !== "string") throw new Error(`The shell answered the version with a non-string: ${JSON.stringify(version)}`);
  return version;
}

export const OPENED_URLS_EVENT = "deep-link://new-url";

/** Calls the handler with the list of URL strings of each link the system hands to the program. */
export function onOpenedUrls(handler: (urls: string[]) => void): Promise<Unlisten> {
  return listen<string[]>(OPENED_URLS_EVENT, (event) => handler(event.payload));
}

/** Opens a web address in the system's default browser. */
export async function openInBrowser(url: string): Promise<void> {
  await invoke("plugin:opener|open_url", { url });
}

/** Opens the system settings' Screen Recording page (the program's own command). */
export async function openScreenRecordingSettings(): Promise<void> {
  await invoke("open_screen_recording_settings");
}
