// The whole-program tests' eyes and hands in the page. It reports on the console (which the probe
// build sends to standard output) as lines "QUILLORY-PROBE {what, at, value}":
//   "load"    the stored token and language when the page starts
//   "screen"  what the page shows (text, the open dialog's text, buttons with their places, the draft
//             area) and the stored token, on each change
//   "event"   every native event the page can receive
//   "fetch"   each request to the web service, when the page hands it over
//   "click"   each click on a button, as it arrives and before the page handles it: the button's
//             name and whether it looked disabled
// and takes orders through sign-in-scheme links that a second launch delivers, which the page
// itself ignores: quillory://probe/click?name=…, quillory://probe/fill?placeholder=…&value=…,
// quillory://probe/select?value=… (the one select box on screen). While a modal dialog is open,
// orders reach only what is in it, as a user's clicks and keys would.
(() => {
  const ipc = window.__QUILLORY_IPC__;
  const report = (what, value) => console.log("QUILLORY-PROBE " + JSON.stringify({ what, at: Date.now(), value }));

  const pageFetch = window.fetch;
  window.fetch = function (input, init) {
    report("fetch", { url: String(input instanceof Request ? input.url : input), method: init?.method ?? "GET" });
    return pageFetch.apply(this, arguments);
  };

  // Commands sent before the document has loaded may find the shell's relay not yet listening.
  function listenToEvents() {
    for (const event of ["screenshot-captured", "capture-failed", "deep-link://new-url"]) {
      const handler = ipc.callback((message) => {
        report("event", message);
        if (event === "deep-link://new-url") for (const url of message.payload) obey(url);
      });
      ipc.invoke("plugin:event|listen", { event, target: { kind: "Any" }, handler }).then(
        () => report("listening", event),
        (error) => report("error", String(error)));
    }
  }

  const nameOf = (element) => element.getAttribute("aria-label") || element.textContent.trim();
  const visible = (element) => element.getClientRects().length > 0;
  const reachable = () => [...document.querySelectorAll('[aria-modal="true"]')].filter(visible).pop() ?? document;

  // React keeps its own copy of a field's value: set it through the element's native setter, then
  // tell React with the event that typing or choosing would send.
  function setValue(element, value, eventName) {
    Object.getOwnPropertyDescriptor(Object.getPrototypeOf(element), "value").set.call(element, value);
    element.dispatchEvent(new Event(eventName, { bubbles: true }));
  }

  function obey(link) {
    const url = new URL(link);
    if (url.host !== "probe") return;
    const arg = (name) => url.searchParams.get(name);
    const order = url.pathname.slice(1);
    let target;
    if (order === "click") {
      target = [...reachable().querySelectorAll("button")].find((b) => visible(b) && nameOf(b) === arg("name"));
      target?.click();
    } else if (order === "fill") {
      target = [...reachable().querySelectorAll("input, textarea")].find((f) => visible(f) && f.placeholder === arg("placeholder"));
      if (target) setValue(target, arg("value"), "input");
    } else if (order === "select") {
      target = reachable().querySelector("select");
      if (target) setValue(target, arg("value"), "change");
    }
    report("done", { link, found: Boolean(target) });
  }

  function screen() {
    const dialog = reachable();
    const buttons = [...document.querySelectorAll("button")].filter(visible).map((b) => {
      const r = b.getBoundingClientRect();
      return {
        name: nameOf(b), disabled: b.disabled || b.getAttribute("aria-disabled") === "true", inDialog: dialog !== document && dialog.contains(b),
        x: Math.round(r.x), y: Math.round(r.y), width: Math.round(r.width), height: Math.round(r.height),
      };
    });
    // The draft is the one field without a placeholder.
    const area = document.querySelector("textarea:not([placeholder])");
    return {
      text: document.body.innerText,
      dialog: dialog === document ? null : dialog.innerText,
      buttons,
      draft: area ? area.value : null,
      viewport: [window.innerWidth, window.innerHeight],
      token: localStorage.getItem("quillory_auth_token"),
    };
  }

  let last = "";
  function reportScreen() {
    const value = screen();
    const json = JSON.stringify(value);
    if (json === last) return;
    last = json;
    report("screen", value);
  }

  document.addEventListener("DOMContentLoaded", () => {
    listenToEvents();
    report("load", { token: localStorage.getItem("quillory_auth_token"), language: localStorage.getItem("quillory-language") });
    new MutationObserver(reportScreen).observe(document.body, { subtree: true, childList: true, characterData: true, attributes: true });
    document.addEventListener("input", reportScreen, true);
    document.addEventListener("click", (event) => {
      const button = event.target instanceof Element ? event.target.closest("button") : null;
      if (button) report("click", { name: nameOf(button), disabled: button.disabled || button.getAttribute("aria-disabled") === "true" });
    }, true);
    reportScreen();
  });
})();
