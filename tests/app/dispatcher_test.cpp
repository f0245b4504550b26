#include <gtest/gtest.h>

#include <cstdlib>

#include "shell/builder.h"
#include "shell/testing/testing_backend.h"
#include "src/commands.h"

namespace {

using shell::Json;
using shell::testing::TestingBackend;

// Runs the dispatcher behind the shell's router, as the page reaches it.
std::optional<shell::testing::Answer> invoke(const std::string& command, Json args,
                                             std::string origin = "quillory-app://localhost") {
  TestingBackend backend;
  std::optional<shell::testing::Answer> answer;
  backend.when_ready([&](TestingBackend& b) { answer = b.invoke("main", command, args, origin); });
  shell::Context context;
  context.config.app.windows = {shell::WindowConfig{}};
  shell::Builder builder;
  builder.invoke_handler(quillory_app::dispatch_command);
  std::move(builder).run(std::move(context), backend);
  return answer;
}

TEST(Dispatcher, AnswersTheProgramsOwnCommands) {
  struct Case {
    const char* command;
    Json args;
    bool ok;
    Json answer;
  };
  const Case cases[] = {
      {"greet", {{"name", "Ada"}}, true, nullptr},  // checked by prefix below
      {"greet", {{"name", "Ada"}, {"path", "/tmp/x.png"}}, true, nullptr},
      {"greet", Json::object(), false, "invalid args `name` for command `greet`: command greet missing required key name"},
      {"greet", {{"name", 42}}, false, "invalid args `name` for command `greet`: type must be string, but is number"},
      {"Greet", {{"name", "Ada"}}, false, "Command Greet not found"},
      {"windows_native_ocr", {{"path", "/tmp/x.png"}}, false, "Command windows_native_ocr not found"},
      {"", Json::object(), false, "Command  not found"},
      {"open_screen_recording_settings", {{"unused", true}}, true, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.command) + " " + c.args.dump());
    auto answer = invoke(c.command, c.args);
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(answer->ok, c.ok);
    if (std::string(c.command) == "greet" && c.ok) {
      ASSERT_TRUE(answer->value.is_string());
      EXPECT_EQ(answer->value.get<std::string>().rfind("Hello, Ada! ", 0), 0u);
    } else {
      EXPECT_EQ(answer->value, c.answer);
    }
  }
}

TEST(Dispatcher, OpeningTheSettingsAnswersNullEvenWithoutTheOpenerTool) {
  const char* saved = std::getenv("PATH");
  const std::string path = saved ? saved : "";
  setenv("PATH", "", 1);
  auto answer = invoke("open_screen_recording_settings", Json::object());
  setenv("PATH", path.c_str(), 1);
  ASSERT_TRUE(answer.has_value());
  EXPECT_TRUE(answer->ok);
  EXPECT_TRUE(answer->value.is_null());
}

TEST(Dispatcher, TheSettingsLinkIsTheSystemsScreenRecordingPage) {
  const std::string link = quillory_app::kScreenRecordingSettingsLink;
  EXPECT_EQ(link.size(), 92u);
  EXPECT_EQ(link.rfind("x-apple.systempreferences:", 0), 0u);
  EXPECT_NE(link.find("Privacy_ScreenCapture"), std::string::npos);
}

TEST(Dispatcher, OwnCommandsAreRefusedToPagesOfOtherOrigins) {
  for (const char* origin : {"https://example.invalid", "null", "quillory-app://localhost.evil", ""}) {
    auto answer = invoke("greet", {{"name", "Ada"}}, origin);
    ASSERT_TRUE(answer.has_value());
    EXPECT_FALSE(answer->ok) << origin;
    EXPECT_EQ(answer->value, "Command greet not allowed by ACL") << origin;
  }
}

}  // namespace
