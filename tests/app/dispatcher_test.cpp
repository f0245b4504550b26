// The program's own commands as the page invokes them.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <thread>

#include "config/built_in_context.h"
#include "platform/testing/fake_text_recognizer.h"
#include "shell/builder.h"
#include "shell/testing/testing_backend.h"
#include "src/commands.h"
#include "tests/support/eventually.h"

namespace {

using shell::Json;
using shell::testing::Answer;
using shell::testing::TestingBackend;

// One row of a command table: the command name and arguments the page sends, whether the answer
// must succeed, and the expected answer value.
struct Call {
  const char* command;
  Json args;
  bool ok;
  Json value;  // the answer; a string ending in "…" matches as a prefix
};

// Lets gtest print a Call in failure messages as its name followed by its serialised arguments.
void PrintTo(const Call& call, std::ostream* os) { *os << call.command << " " << call.args.dump(); }

// Invokes each call from the page of the window "main", with the dispatcher as the program installs it.
std::vector<std::optional<Answer>> invoke_all(const std::vector<Call>& calls,
                                              const std::string& origin = "quillory-app://localhost") {
  shell::Builder builder;
  // This is the same handler the program installs, so the calls exercise the real command table.
  builder.invoke_handler(quillory_app::dispatch_command);
  TestingBackend backend;
  std::vector<std::optional<Answer>> answers;
  // The calls run only once the backend's loop is ready, in the given order. Each answer lands at
  // the same index as its call, and a missing answer stays an empty optional.
  backend.when_ready([&](TestingBackend& b) {
    for (const Call& call : calls) answers.push_back(b.invoke("main", call.command, call.args, origin));
  });
  (void)std::move(builder).run(quillory_app::run::inner(shell::no_assets()), backend);
  return answers;
}

TEST(Dispatcher, AnswersEachCommandAsTheTableSays) {
  platform::testing::FakeTextRecognizer recognizer;
  // One observation with a single candidate, so the well-formed recognition call should answer the
  // text Hello with that confidence.
  recognizer.script(platform::TextObservations{{platform::TextObservation{{{"Hello", 0.95f}}}}});
  const std::string ocr = "apple_vision_ocr";
  const std::vector<Call> calls = {
      {"greet", {{"name", "Ada"}}, true, "Hello, Ada!…"},
      {"greet", {{"name", "Ada"}, {"path", "/tmp/x.png"}}, true, "Hello, Ada!…"},
      {"greet", Json::object(), false, "invalid args `name` for command `greet`: command greet missing required key name"},
      {"apple_vision_ocr", Json::object(), false,
       "invalid args `path` for command `apple_vision_ocr`: command apple_vision_ocr missing required key path"},
      {"apple_vision_ocr", {{"path", 42}}, false,
       "invalid args `path` for command `apple_vision_ocr`: type must be string, but is number"},
      {"apple_vision_ocr", {{"path", "/tmp/quillory_last_capture.png"}, {"name", "extra"}}, true,
       {{"text", "Hello"}, {"confidence", 0.95}}},
      {"Greet", {{"name", "Ada"}}, false, "Command Greet not found"},
      {"windows_native_ocr", {{"path", "/tmp/x.png"}}, false, "Command windows_native_ocr not found"},
      {"", Json::object(), false, "Command  not found"},
      {"open_screen_recording_settings", {{"unused", true}}, true, nullptr},
  };
  const auto answers = invoke_all(calls);
  ASSERT_EQ(answers.size(), calls.size());
  for (std::size_t i = 0; i < calls.size(); ++i) {
    const Call& call = calls[i];
    ASSERT_TRUE(answers[i].has_value()) << ::testing::PrintToString(call);
    EXPECT_EQ(answers[i]->ok, call.ok) << ::testing::PrintToString(call) << " -> " << answers[i]->value.dump();
    const std::string expected = call.value.is_string() ? call.value.get<std::string>() : "";
    // A value ending in the ellipsis is a prefix. The ellipsis is three bytes in UTF-8, so
    // dropping the last three bytes turns "Hello, Ada!…" into "Hello, Ada!", and the greeting must
    // start with that.
    if (expected.ends_with("…")) {
      ASSERT_TRUE(answers[i]->value.is_string()) << ::testing::PrintToString(call);
      EXPECT_TRUE(answers[i]->value.get<std::string>().starts_with(expected.substr(0, expected.size() - 3)))
          << answers[i]->value.dump();
    } else {
      // Otherwise the whole JSON value must match, including null for the settings command and the
      // text and confidence object for recognition.
      EXPECT_EQ(answers[i]->value, call.value) << ::testing::PrintToString(call);
    }
  }
  // The argument errors stopped before recognition; only the well-formed call reached it.
  EXPECT_EQ(recognizer.paths(), std::vector<std::string>{"/tmp/quillory_last_capture.png"});
}

TEST(Dispatcher, RecognitionErrorIsAnsweredAsItsText) {
  platform::testing::FakeTextRecognizer recognizer;
  // The recogniser's failure text must come back unchanged as the answer's value, with ok false.
  recognizer.script(shell::fail("cannot read the image \"/tmp/gone.png\": No such file or directory"));
  const auto answers = invoke_all({{"apple_vision_ocr", {{"path", "/tmp/gone.png"}}, false, nullptr}});
  ASSERT_TRUE(answers.at(0).has_value());
  EXPECT_FALSE(answers[0]->ok);
  EXPECT_EQ(answers[0]->value, "cannot read the image \"/tmp/gone.png\": No such file or directory");
}

// Recognition takes seconds on a large capture: the loop must go on meanwhile (the page paints its
// reading panel, the tray and the hot key answer). Here a command is answered while the recogniser
// is held; were recognition run on the loop, the held recogniser would never be released.
TEST(Dispatcher, RecognitionRunsOffTheLoopAndOtherCommandsAreAnsweredMeanwhile) {
  platform::testing::FakeTextRecognizer recognizer;
  recognizer.script(platform::TextObservations{{platform::TextObservation{{{"Hello", 0.5f}}}}});
  // While held, the fake stays inside recognition until release is called, and here release is
  // called only from the loop.
  recognizer.hold();
  shell::Builder builder;
  builder.invoke_handler(quillory_app::dispatch_command);
  TestingBackend backend;
  std::optional<Answer> greeting, recognised;
  bool recognised_before_greeting = false;
  backend.when_ready([&](TestingBackend& b) {
    // A second thread plays the page. It waits until recognition has started, then posts the
    // greeting onto the loop, so the greeting can be answered only if the loop stays free while
    // recognition is held.
    std::thread page([&] {
      recognizer.wait_until_reading();
      b.post([&] {
        greeting = b.invoke("main", "greet", {{"name", "Ada"}});
        // Read before release, so it must still be empty: this proves the greeting was answered
        // while recognition was pending.
        recognised_before_greeting = recognised.has_value();
        recognizer.release();
      });
    });
    recognised = b.invoke("main", "apple_vision_ocr", {{"path", "/tmp/quillory_last_capture.png"}});
    // Joined before the callback returns, because the page thread refers to locals of this test.
    page.join();
  });
  (void)std::move(builder).run(quillory_app::run::inner(shell::no_assets()), backend);
  ASSERT_TRUE(greeting.has_value());
  EXPECT_TRUE(greeting->ok);
  EXPECT_FALSE(recognised_before_greeting);
  ASSERT_TRUE(recognised.has_value());
  EXPECT_EQ(recognised->value, (Json{{"text", "Hello"}, {"confidence", 0.5}}));
}

TEST(Dispatcher, OpenScreenRecordingSettingsAnswersNullEvenWithoutTheOpener) {
  // PATH is saved and then emptied so that no opener program can be found. The command must still
  // answer ok with null.
  const std::string saved = std::getenv("PATH") ? std::getenv("PATH") : "";
  setenv("PATH", "", 1);
  const auto answers = invoke_all({{"open_screen_recording_settings", Json::object(), true, nullptr}});
  // Restored before any assertion, so a failing check cannot leave PATH empty for later tests.
  setenv("PATH", saved.c_str(), 1);
  ASSERT_TRUE(answers.at(0).has_value());
  EXPECT_TRUE(answers[0]->ok);
  EXPECT_TRUE(answers[0]->value.is_null());
}

// This process's children that have ended and wait to be collected, by their program's name.
std::size_t zombie_children(const std::string& name) {
  std::size_t count = 0;
  // Each all-digit entry of /proc is a process. Other entries, such as self, are skipped by the
  // digit check below.
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    const std::string pid = entry.path().filename().string();
    if (pid.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream stat(entry.path() / "stat");
    std::string all((std::istreambuf_iterator<char>(stat)), {});
    // The program name sits between the first '(' and the last ')'. Searching for the close from
    // the end keeps a name that itself contains ')' whole.
    const auto open = all.find('('), close = all.rfind(')');
    if (open == std::string::npos || close == std::string::npos) continue;
    // Adding 2 to close skips ") ", which leaves the state letter and then the parent's process id
    // as the next two fields.
    std::istringstream rest(all.substr(close + 2));
    char state = 0;
    pid_t parent = 0;
    rest >> state >> parent;
    // Counts only children of this test process that are in state Z and whose name matches
    // exactly.
    if (parent == ::getpid() && state == 'Z' && all.substr(open + 1, close - open - 1) == name) ++count;
  }
  return count;
}

TEST(Dispatcher, EveryOpenedSettingsPageLeavesNoZombie) {
  char pattern[] = "/tmp/quillory-opener-XXXXXX";
  // mkdtemp replaces the XXXXXX in place and returns the path of the folder it created.
  const std::filesystem::path tools = ::mkdtemp(pattern);
  // An xdg-open script that exits at once with status 0, made runnable for its owner only.
  std::ofstream(tools / "xdg-open") << "#!/bin/sh\nexit 0\n";
  std::filesystem::permissions(tools / "xdg-open", std::filesystem::perms::owner_all);
  const std::string saved = std::getenv("PATH") ? std::getenv("PATH") : "";
  // PATH holds only the temporary folder, so this script is the only opener the command can reach.
  setenv("PATH", tools.c_str(), 1);
  // Fifty identical calls, each expecting ok with null.
  const std::vector<Call> clicks(50, {"open_screen_recording_settings", Json::object(), true, nullptr});
  const auto answers = invoke_all(clicks);
  setenv("PATH", saved.c_str(), 1);
  for (const auto& answer : answers) EXPECT_TRUE(answer && answer->ok);

  // The openers end at once; each is collected soon after, without the command waiting for it.
  test_support::eventually([] { return zombie_children("xdg-open") == 0; });
  EXPECT_EQ(zombie_children("xdg-open"), 0u);
  std::filesystem::remove_all(tools);
}

TEST(Dispatcher, TheSettingsLinkIsTheSystemsScreenRecordingPage) {
  const std::string link = quillory_app::kScreenRecordingSettingsLink;
  // Only the length, the prefix and one path fragment are pinned. rfind with position 0 succeeds
  // only when the prefix sits at the very start.
  EXPECT_EQ(link.size(), 92u);
  EXPECT_EQ(link.rfind("x-apple.systempreferences:", 0), 0u);
  EXPECT_NE(link.find("Privacy_ScreenCapture"), std::string::npos);
}

TEST(Dispatcher, OwnCommandsAreRefusedToPagesOfOtherOrigins) {
  // Four origins are tried: a foreign https origin, the literal "null", an origin that merely
  // begins with the program's own, and an empty one. Each must be refused.
  for (const char* origin : {"https://example.invalid", "null", "quillory-app://localhost.evil", ""}) {
    const auto answers = invoke_all({{"greet", {{"name", "Ada"}}, false, nullptr}}, origin);
    ASSERT_TRUE(answers.at(0).has_value());
    EXPECT_FALSE(answers[0]->ok) << origin;
    // These are refused by the access list, not reported as missing the way unknown commands are
    // from the program's own origin.
    EXPECT_EQ(answers[0]->value, "Command greet not allowed by ACL") << origin;
  }
}

}  // namespace
