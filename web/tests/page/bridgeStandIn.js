// A stand-in for the shell's command bridge, as a plain script: Chromium page tests add it with
// page.addInitScript, and the Vitest stand-in (tests/standIn.ts) evaluates the same text.
// It installs window.__QUILLORY_IPC__ with the shell's shape and window.__QUILLORY_TEST__ to drive it:
//   calls                      every invocation so far, as { command, args } (args as JSON would carry them)
//   setHandler(command, fn)    fn(args) answers the command (its value, or a rejection by throwing);
//                              a command without a handler is rejected as not found, like the shell does
//   emit(event, payload)       delivers to the page's listeners as the native side would; gives their number
//   listenerCount(event)       how many listeners the page holds for the event
(() => {
  const callbacks = new Map();
  const listeners = new Map(); // event id -> { event, handler }
  const handlers = new Map();
  const calls = [];
  let nextCallbackId = 1;
  let nextEventId = 1;

  handlers.set("plugin:event|listen", (args) => {
    const eventId = nextEventId++;
    listeners.set(eventId, { event: args.event, handler: args.handler });
    return eventId;
  });
  handlers.set("plugin:event|unlisten", (args) => {
    listeners.delete(args.eventId);
    return null;
  });

  globalThis.__QUILLORY_IPC__ = {
    async invoke(command, args) {
      // Only JSON crosses the real bridge.
      const carried = JSON.parse(JSON.stringify(args ?? {}));
      calls.push({ command, args: carried });
      const handler = handlers.get(command);
      if (!handler) throw `Command ${command} not found`;
      return handler(carried);
    },
    callback(fn) {
      const id = nextCallbackId++;
      callbacks.set(id, fn);
      return id;
    },
    runCallback(id, message) {
      const fn = callbacks.get(id);
      if (fn) fn(message);
    },
    forgetCallback(id) {
      callbacks.delete(id);
    },
  };

  globalThis.__QUILLORY_TEST__ = {
    calls,
    setHandler(command, handler) {
      if (handler) handlers.set(command, handler);
      else handlers.delete(command);
    },
    emit(event, payload) {
      let delivered = 0;
      for (const [eventId, listener] of listeners) {
        if (listener.event !== event) continue;
        globalThis.__QUILLORY_IPC__.runCallback(listener.handler, { event, id: eventId, payload });
        delivered++;
      }
      return delivered;
    },
    listenerCount(event) {
      let count = 0;
      for (const listener of listeners.values()) if (listener.event === event) count++;
      return count;
    },
  };
})();
