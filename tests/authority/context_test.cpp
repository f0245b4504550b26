// The authority as the program's built-in context carries it, asked through the shell.

#include <gtest/gtest.h>

#include "config/built_in_context.h"
#include "shell/builder.h"
#include "shell/testing/testing_backend.h"

namespace {

using shell::Json;
using shell::testing::Answer;
using shell::testing::TestingBackend;

// The callback runs once the backend is ready. It asks three times from the window "main": an
// allowed command, a command outside the grants, and the allowed command from another origin.
TEST(ContextAuthority, DecidesThePagesCommandsInTheShell) {
  TestingBackend backend;
  std::vector<std::optional<Answer>> answers;
  backend.when_ready([&](TestingBackend& b) {
    answers.push_back(b.invoke("main", "plugin:app|version"));
    answers.push_back(b.invoke("main", "plugin:window|set_title", {{"value", "x"}}));
    // The fourth argument is the asking page's origin. The two earlier calls leave it at the
    // backend's default.
    answers.push_back(b.invoke("main", "plugin:app|version", Json::object(), "https://example.com"));
  });
  shell::Builder builder;
  // Uses no assets, so the answers depend only on the authority that the built-in context carries.
  const int status = std::move(builder).run(quillory_app::run::inner(shell::no_assets()), backend);
  // The testing backend reports that it is still running instead of returning an exit code of its
  // own.
  EXPECT_EQ(status, TestingBackend::kStillRunning);

  ASSERT_EQ(answers.size(), 3u);
  for (const auto& answer : answers) ASSERT_TRUE(answer.has_value());
  EXPECT_TRUE(answers[0]->ok);
  EXPECT_EQ(answers[0]->value, Json("0.3.8"));
  EXPECT_FALSE(answers[1]->ok);
  EXPECT_EQ(answers[1]->value, Json("Command plugin:window|set_title not allowed by ACL"));
  EXPECT_FALSE(answers[2]->ok);
  EXPECT_EQ(answers[2]->value, Json("Command plugin:app|version not allowed by ACL"));
}

}  // namespace
