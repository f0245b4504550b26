/*
 * Drives the program through run::run on the testing backend and checks how the window named main
 * reacts to close requests, tray menu items, tray icon events and second launches. Each table case
 * starts a fresh backend, puts the window into its start state and performs the action inside
 * when_ready. It then compares the window's visible, minimised and focused flags with the window
 * operations logged during the action. Separate tests cover quitting from the tray while hidden
 * and the links a second launch passes to the page.
 */
#include <gtest/gtest.h>

#include "platform/testing/fake_system.h"
#include "platform/testing/fake_text_recognizer.h"
#include "shell/testing/testing_backend.h"
#include "src/run.h"

namespace {

using shell::ButtonState;
using shell::MouseButton;
using shell::testing::TestingBackend;

// The window "main" after `action`, starting from a window that is visible, hidden or minimised.
struct Case {
  const char* what;
  const char* start;  // "visible", "hidden", "minimised"
  std::function<void(TestingBackend&)> action;
  bool visible, minimised, focused;
  std::vector<std::string> ops;
};

// A visible start needs nothing. The hidden state is reached through a close request, which the
// program turns into a hide.
void put_in_state(TestingBackend& b, const std::string& start) {
  if (start == "hidden") b.request_close("main");
  if (start == "minimised") b.minimize("main");
}

TEST(MainWindow, BehaviourAsATable) {
  // Builds an action that launches a second instance with the given arguments. It then pumps the
  // loop until set_focus is the last log entry, so the whole restore sequence has run before the
  // state is read.
  auto second = [](std::vector<std::string> args) {
    return [args](TestingBackend& b) {
      b.second_launch(args, "/elsewhere");
      b.pump_until([&] {
        auto log = b.log();
        return !log.empty() && log.back() == "set_focus main";
      });
    };
  };
  // Any button, pressed or released, restores the window, and so does the Show item. Only a second
  // launch also unminimises, so a minimised window is shown but stays minimised and unfocused.
  // Menu ids are compared exactly, so "Show" does nothing.
  const Case cases[] = {
      {"close hides", "visible", [](TestingBackend& b) { b.request_close("main"); }, false, false, false, {"hide main"}},
      {"tray Show Window shows a hidden window", "hidden", [](TestingBackend& b) { b.choose_tray_item("show"); }, true,
       false, true, {"show main", "set_focus main"}},
      {"tray Show Window leaves it minimised", "minimised", [](TestingBackend& b) { b.choose_tray_item("show"); },
       true, true, false, {"show main", "set_focus main"}},
      {"left click, pressed", "hidden", [](TestingBackend& b) { b.click_tray(MouseButton::Left, ButtonState::Down); },
       true, false, true, {"show main", "set_focus main"}},
      {"right click, released", "minimised",
       [](TestingBackend& b) { b.click_tray(MouseButton::Right, ButtonState::Up); }, true, true, false,
       {"show main", "set_focus main"}},
      {"middle click", "hidden", [](TestingBackend& b) { b.click_tray(MouseButton::Middle, ButtonState::Up); }, true,
       false, true, {"show main", "set_focus main"}},
      {"pointer over the icon", "hidden",
       [](TestingBackend& b) {
         // Entering and double clicking are not plain clicks, so neither of them touches the
         // window.
         shell::TrayIconEvent e;
         e.kind = shell::TrayIconEvent::Kind::Enter;
         e.id = b.trays().front().id;
         b.tray_event(e);
         e.kind = shell::TrayIconEvent::Kind::DoubleClick;
         b.tray_event(e);
       },
       false, false, false, {}},
      {"unknown menu id", "hidden", [](TestingBackend& b) { b.choose_tray_item("Show"); }, false, false, false, {}},
      {"second launch unminimises", "minimised", second({"quillory://auth/callback?token=t", "--flag"}), true, false,
       true, {"show main", "unminimize main", "set_focus main"}},
      {"second launch shows a hidden window", "hidden", second({}), true, false, true,
       {"show main", "unminimize main", "set_focus main"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    platform::testing::FakeSystem system;
    platform::testing::FakeTextRecognizer recognizer;  // no engine is loaded
    TestingBackend backend;
    std::vector<std::string> ops;
    backend.when_ready([&](TestingBackend& b) {
      put_in_state(b, c.start);
      // Only log entries after the start state was set belong to the action.
      const auto before = b.log().size();
      c.action(b);
      const auto log = b.log();
      for (auto it = log.begin() + static_cast<long>(before); it != log.end(); ++it) {
        // Keeps entries that end in " main" but are not emissions, which leaves only the window
        // operations.
        if (it->ends_with(" main") && it->rfind("emit", 0) != 0) ops.push_back(*it);
      }
      const shell::testing::WindowState* w = b.window("main");
      ASSERT_NE(w, nullptr);
      EXPECT_EQ(w->visible, c.visible);
      EXPECT_EQ(w->minimized, c.minimised);
      EXPECT_EQ(w->focused, c.focused);
    });
    // Standard output is captured and thrown away so the program's debug line does not mix into
    // the test output.
    testing::internal::CaptureStdout();
    // Nothing tells the loop to quit, so run returns the backend's still-running marker.
    EXPECT_EQ(quillory_app::run::run(backend), TestingBackend::kStillRunning);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(ops, c.ops);
  }
}

TEST(MainWindow, QuitFromTheTrayEndsWithZeroAlsoWhileHidden) {
  platform::testing::FakeSystem system;
  platform::testing::FakeTextRecognizer recognizer;  // no engine is loaded
  TestingBackend backend;
  backend.when_ready([](TestingBackend& b) {
    b.request_close("main");
    b.choose_tray_item("quit");
  });
  testing::internal::CaptureStdout();
  // Quitting still exits with status 0, even though the window was hidden rather than closed just
  // before.
  EXPECT_EQ(quillory_app::run::run(backend), 0);
  testing::internal::GetCapturedStdout();
}

TEST(MainWindow, ASecondLaunchDeliversItsLinksToThePage) {
  platform::testing::FakeSystem system;
  platform::testing::FakeTextRecognizer recognizer;  // no engine is loaded
  TestingBackend backend;
  backend.when_ready([](TestingBackend& b) {
    // Only the argument with the program's scheme should be passed on. The file name and the https
    // link are dropped.
    b.second_launch({"quillory://auth/callback?token=abc", "notes.txt", "https://example.invalid"}, "/");
    // The emission arrives after the handover, so the loop is pumped until it shows up.
    b.pump_until([&] { return !b.emissions().empty(); });
  });
  testing::internal::CaptureStdout();
  quillory_app::run::run(backend);
  testing::internal::GetCapturedStdout();
  const auto emissions = backend.emissions();
  ASSERT_EQ(emissions.size(), 1u);
  EXPECT_EQ(emissions[0].event, "deep-link://new-url");
  EXPECT_EQ(emissions[0].payload, shell::Json::array({"quillory://auth/callback?token=abc"}));
}

}  // namespace
