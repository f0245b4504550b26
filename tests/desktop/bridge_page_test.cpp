// The command bridge in a real web view: a test page floods it, sends it malformed messages,
// listens to events and tries it from a frame of another origin. A stand-in host answers.

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <stop_token>
#include <thread>

#include "shell/context.h"
#include "shell/gtk/gtk_backend.h"
#include "tests/support/eventually.h"

namespace {

// The page is a module so that top-level await works; each check stores its outcome under a key of
// results, and the final "done" call carries the whole object to the host, which is the only way
// the test sees them. raw skips ipc.invoke, dispatching "<id>\n<body>" on the request event and
// resolving with the next reply event without matching its id. The flood counts only answers that
// succeeded and carry back their own index, so 1000 means no reply was lost or crossed with
// another.
constexpr const char* kPage = R"HTML(<!doctype html><html><body><script type="module">
const ipc = window.__QUILLORY_IPC__;
const results = {};
const raw = (detail) => new Promise((resolve) => {
  const on = (event) => {
    document.removeEventListener("quillory-ipc-reply", on);
    resolve(JSON.parse(event.detail));
  };
  document.addEventListener("quillory-ipc-reply", on);
  document.dispatchEvent(new CustomEvent("quillory-ipc-request", { detail }));
});
const settle = (promise) => promise.then((value) => ({ ok: true, value }), (value) => ({ ok: false, value }));

const calls = [];
for (let i = 0; i < 1000; i++) calls.push(settle(ipc.invoke("echo", { i })));
const answers = await Promise.all(calls);
results.flood = answers.filter((a, i) => a.ok && a.value.i === i).length;

results.notJson = await raw("900001\nnot json");
results.oversized = await raw("900002\n" + "x".repeat(1100000));
results.deep = await raw("900003\n{\"cmd\":\"echo\",\"args\":{\"v\":" + "[".repeat(60000) + "]".repeat(60000) + "}}");
results.noId = await raw("{\"cmd\":\"echo\"}");
results.notString = await settle(window.webkit ? Promise.resolve("visible") : Promise.resolve("hidden"));
results.unserialisable = await settle(ipc.invoke("echo", { big: 1n }));
results.dropped = await settle(ipc.invoke("drop", {}));
results.late = await settle(ipc.invoke("late", { from: "worker" }));
results.popup = window.open("http://127.0.0.1:9/") === null;

const seen = [];
const handler = ipc.callback((message) => seen.push(message.payload));
await ipc.invoke("listen", { handler });
await new Promise((resolve) => { const t = setInterval(() => { if (seen.length >= 100) { clearInterval(t); resolve(); } }, 10); });
results.events = seen.every((n, i) => n === i) ? seen.length : -1;

results.foreignFrame = await new Promise((resolve) => {
  window.addEventListener("message", (event) => resolve(event.data), { once: true });
  const frame = document.createElement("iframe");
  frame.sandbox = "allow-scripts";  // an origin of its own, though served from the own scheme
  frame.src = "/frame.html";
  document.body.appendChild(frame);
});
// Leaving the own pages is refused: the page stays, and so does this script.
for (const target of ["about:blank", "about:srcdoc", "data:text/html,gone"]) {
  location.href = target;
  await new Promise((resolve) => setTimeout(resolve, 300));
}
results.stayed = location.href;
await ipc.invoke("done", results);
</script></body></html>)HTML";

// The sandboxed frame posts the types it sees for the bridge object and the message handler; the
// test expects "undefined" for both.
constexpr const char* kFrame = R"HTML(<!doctype html><script>
parent.postMessage({ ipc: typeof window.__QUILLORY_IPC__, handlers: typeof (window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.quillory) }, "*");
</script>)HTML";

// Serves only the two pages; any other key yields nullopt.
class TestPage final : public shell::AssetProvider {
 public:
  std::optional<std::string> get(std::string_view key) const override {
    if (key == "/index.html") return std::string(kPage);
    if (key == "/frame.html") return std::string(kFrame);
    return std::nullopt;
  }
};

// Answers the page's commands on the backend and keeps what the page reports; all other host
// callbacks do nothing. invocations lets the test check that no malformed message reached it.
class StandInHost final : public shell::Host {
 public:
  explicit StandInHost(shell::Backend& backend) : backend_(backend) { context_.assets = std::make_unique<TestPage>(); }

  // Each call must come from window "main" at the app origin. "echo" answers at once with its
  // arguments; "late" answers from a detached thread holding a copy of the invocation. "listen"
  // resolves first, then posts 100 events numbered 0 to 99 to the handler id from the arguments,
  // each delivered on the loop through post; the page checks that they arrive in that order.
  void invoke(shell::Invocation inv) override {
    ++invocations;
    EXPECT_EQ(inv.window_label, "main");
    EXPECT_EQ(inv.origin, "quillory-app://localhost");
    if (inv.command == "echo") {
      inv.resolve(inv.args);
    } else if (inv.command == "late") {
      std::thread([inv] { inv.resolve(inv.args); }).detach();
    } else if (inv.command == "listen") {
      const auto handler = inv.args["handler"].get<std::uint32_t>();
      inv.resolve(nullptr);
      for (int i = 0; i < 100; ++i) {
        backend_.post([this, handler, i] { backend_.deliver_event("main", handler, {{"event", "tick"}, {"id", 1}, {"payload", i}}); });
      }
    } else if (inv.command == "done") {
      // Quitting with 0 is how the test learns the page finished; the watchdog's quit uses 2.
      results = inv.args;
      inv.resolve(nullptr);
      backend_.quit(0);
    }
    // "drop": never answered here; the bridge must still settle the page's promise.
  }
  void window_event(std::string_view, shell::WindowEvent&) override {}
  void tray_menu_event(const shell::TrayMenuEvent&) override {}
  void tray_icon_event(const shell::TrayIconEvent&) override {}
  void hot_key_event(const shell::HotKey&, shell::KeyState) override {}
  void second_launch(std::vector<std::string>, std::string) override {}
  void page_loaded(std::string_view) override {}
  const shell::Context& context() const override { return context_; }

  // Counts every command that reached the host, including "drop", which gets no answer.
  int invocations = 0;
  shell::Json results;

 private:
  shell::Backend& backend_;
  shell::Context context_;
};

// init fails without an X display. The window is created in run_loop's start callback, and
// run_loop returns the status given to quit.
TEST(BridgeInWebView, AnswersEveryCallRefusesBadOnesAndKeepsEventOrder) {
  char arg0[] = "bridge_page_test";
  char* argv[] = {arg0, nullptr};
  auto backend = shell::gtk::make_backend(1, argv);
  StandInHost host(*backend);
  ASSERT_TRUE(backend->init(host).ok()) << "needs an X display";
  shell::WindowConfig window;
  window.title = "bridge test";
  // A watchdog: a lost answer shows as a failure, not as a hung test.
  std::mutex lock;
  // It is never notified and the predicate is always false, so wait_for returns only on a stop
  // request or when kPatience runs out; only then does the thread post quit(2) onto the loop
  // rather than quitting from its own thread.
  std::condition_variable_any never;
  std::jthread watchdog([&](std::stop_token stop) {
    std::unique_lock guard(lock);
    never.wait_for(guard, stop, test_support::kPatience, [] { return false; });
    if (!stop.stop_requested()) backend->post([&backend] { backend->quit(2); });
  });
  const int status = backend->run_loop([&] { ASSERT_TRUE(backend->create_window(window).ok()); });
  // Stops the watchdog so it posts nothing after the loop has ended; the jthread joins when it
  // goes out of scope.
  watchdog.request_stop();
  ASSERT_EQ(status, 0) << "the page never finished";

  const shell::Json& r = host.results;
  EXPECT_EQ(r["flood"], 1000);
  // A body that is not JSON still gets a reply naming its call id, with ok false.
  EXPECT_EQ(r["notJson"]["id"], 900001);
  EXPECT_EQ(r["notJson"]["ok"], false);
  EXPECT_EQ(r["oversized"]["id"], 900002);
  EXPECT_NE(r["oversized"]["value"].get<std::string>().find("too large"), std::string::npos);
  EXPECT_EQ(r["deep"]["id"], 900003);
  EXPECT_NE(r["deep"]["value"].get<std::string>().find("nested too deeply"), std::string::npos) << r["deep"];
  // A message with no id line gets a reply whose id is null.
  EXPECT_EQ(r["noId"]["id"], nullptr);
  EXPECT_EQ(r["noId"]["ok"], false);
  EXPECT_EQ(r["notString"]["value"], "hidden") << "the handler must live in the isolated world only";
  EXPECT_EQ(r["unserialisable"]["ok"], false);
  EXPECT_EQ(r["dropped"]["ok"], false);
  // The answer given from the other thread reaches the page whole, with ok true.
  EXPECT_EQ(r["late"], shell::Json({{"ok", true}, {"value", {{"from", "worker"}}}}));
  EXPECT_EQ(r["popup"], true);
  EXPECT_EQ(r["events"], 100);
  EXPECT_EQ(r["foreignFrame"], shell::Json({{"ipc", "undefined"}, {"handlers", "undefined"}}));
  // The three navigations were refused, so the page is still the app's root.
  EXPECT_EQ(r["stayed"], "quillory-app://localhost/");
  // The flood, late, drop, listen and done reached the host; nothing malformed did.
  EXPECT_EQ(host.invocations, 1000 + 4);
}

}  // namespace
