#include <gtest/gtest.h>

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
