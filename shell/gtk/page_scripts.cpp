#include "shell/gtk/page_scripts.h"

#include "shell/origin.h"

namespace shell::gtk {
namespace {

// The page scripts compare location.origin with the shell's own origin, written as a JS string.
const std::string kOriginLiteral = "\"" + std::string(kAppOrigin) + "\"";

}  // namespace

// The two worlds share the DOM: requests travel as "quillory-ipc-request" events, answers as
// "quillory-ipc-reply" events, both on the document and both carrying strings only (objects do not
// cross worlds). The page's references are taken before any page script can replace them.
const std::string kPageTransportScript = R"JS((() => {
  if (window.top !== window || location.origin !== )JS" + kOriginLiteral + R"JS( || window.__QUILLORY_IPC__) return;
  const doc = document;
  const dispatch = EventTarget.prototype.dispatchEvent;
  const listen = EventTarget.prototype.addEventListener;
  const Custom = CustomEvent;
  const stringify = JSON.stringify;
  const parse = JSON.parse;
  const pending = new Map();
  const callbacks = new Map();
  let next = 1;
  listen.call(doc, "quillory-ipc-reply", (event) => {
    let answer;
    try { answer = parse(event.detail); } catch { return; }
    const waiting = answer && pending.get(answer.id);
    if (!waiting) return;
    pending.delete(answer.id);
    if (answer.ok) waiting.resolve(answer.value); else waiting.reject(answer.value);
  });
  const ipc = {
    invoke(cmd, args) {
      return new Promise((resolve, reject) => {
        let body;
        try {
          body = stringify({ cmd, args: args === undefined ? {} : args });
        } catch (error) {
          reject(String(error));
          return;
        }
        const id = next++;
        pending.set(id, { resolve, reject });
        dispatch.call(doc, new Custom("quillory-ipc-request", { detail: id + "\n" + body }));
      });
    },
    callback(fn) {
      const id = next++;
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
  Object.defineProperty(window, "__QUILLORY_IPC__", { value: Object.freeze(ipc), enumerable: false, configurable: false, writable: false });
})();)JS";

const std::string kRelayScript = R"JS((() => {
  if (window.top !== window || location.origin !== )JS" + kOriginLiteral + R"JS() return;
  const handler = window.webkit.messageHandlers.quillory;
  const answer = (text) => document.dispatchEvent(new CustomEvent("quillory-ipc-reply", { detail: text }));
  document.addEventListener("quillory-ipc-request", (event) => {
    const message = typeof event.detail === "string" ? event.detail : "";
    const id = parseInt(message, 10);
    handler.postMessage(message).then(answer, (error) => answer(JSON.stringify({
      id: Number.isSafeInteger(id) ? id : null, ok: false, value: String(error && error.message || error),
    })));
  });
})();)JS";

const std::string kPlatformScript = R"JS(Object.defineProperty(Navigator.prototype, "platform", {
  get() { return "MacIntel"; }, configurable: true, enumerable: true,
});)JS";

}  // namespace shell::gtk
