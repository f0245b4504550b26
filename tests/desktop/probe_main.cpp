// The program as shipped, plus a page probe: a script that reads the page's view of the shell
// through the bridge and writes it to the console, which this build writes out.

#include "shell/gtk/gtk_backend.h"
#include "src/run.h"

namespace {

// Each finding is logged as "QUILLORY-PROBE " plus a JSON object {what, value};
// write_console_messages makes those lines visible to the test. The probe reports the platform,
// the version call, a listen on the deep-link event, and then an emit sent as a raw request with
// id 900001 whose payload nests 60000 arrays; it reports the reply for that id and whether the
// deep event ever reached its listener.
constexpr const char* kProbe = R"JS(document.addEventListener("DOMContentLoaded", () => {
  const ipc = window.__QUILLORY_IPC__;
  const report = (what, value) => console.log("QUILLORY-PROBE " + JSON.stringify({ what, value }));
  report("platform", navigator.platform);
  ipc.invoke("plugin:app|version", {}).then(
    (value) => report("version", { ok: true, value }),
    (value) => report("version", { ok: false, value }));
  const handler = ipc.callback((message) => report("event", message));
  ipc.invoke("plugin:event|listen", { event: "deep-link://new-url", target: { kind: "Any" }, handler }).then(
    (value) => report("listen", { ok: true, value }),
    (value) => report("listen", { ok: false, value }));
  // An event nested far deeper than any real one, sent as the raw request a hostile page could.
  const deep = 900001;
  document.addEventListener("quillory-ipc-reply", (event) => {
    const answer = JSON.parse(event.detail);
    if (answer.id === deep) report("deep", answer);
  });
  const payload = "[".repeat(60000) + "]".repeat(60000);
  const deepHandler = ipc.callback(() => report("deep-event", true));
  ipc.invoke("plugin:event|listen", { event: "deep", target: { kind: "Any" }, handler: deepHandler }).then(() =>
    document.dispatchEvent(new CustomEvent("quillory-ipc-request", {
      detail: deep + '\n{"cmd":"plugin:event|emit","args":{"event":"deep","payload":' + payload + "}}",
    })));
});)JS";

}  // namespace

// argc and argv pass to the backend unchanged, and quillory_app::main's result is the exit status.
int main(int argc, char** argv) {
  shell::gtk::Options options;
  options.page_scripts.emplace_back(kProbe);
  options.write_console_messages = true;
  auto backend = shell::gtk::make_backend(argc, argv, std::move(options));
  return quillory_app::main(*backend);
}
