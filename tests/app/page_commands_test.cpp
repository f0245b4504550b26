#include <gtest/gtest.h>

#include "platform/testing/fake_system.h"
#include "platform/testing/fake_text_recognizer.h"
#include "shell/testing/testing_backend.h"
#include "src/run.h"

namespace {

using shell::Json;
using shell::testing::TestingBackend;

// Runs the program on the testing backend and plays `page` as its page once it is up.
void with_page(const std::function<void(TestingBackend&)>& page) {
  platform::testing::FakeSystem system;
  platform::testing::FakeTextRecognizer recognizer;  // no engine is loaded
  TestingBackend backend;
  backend.when_ready(page);
  testing::internal::CaptureStdout();
  (void)quillory_app::run::run(backend);
  testing::internal::GetCapturedStdout();
}

TEST(PageCommands, TheShellsOwnCommandsAsTheirPageSeesThem) {
  struct Case {
    std::string command;
    Json args;
    std::string origin;
    bool ok;
    Json answer;
  };
  const std::string own = "quillory-app://localhost";
  const Case cases[] = {
      {"plugin:app|version", Json::object(), own, true, "0.3.8"},
      {"plugin:app|version", Json::object(), "https://example.invalid", false,
       "Command plugin:app|version not allowed by ACL"},
      {"plugin:event|listen", {{"event", "bad name!"}, {"target", {{"kind", "Any"}}}, {"handler", 1}}, own, false,
       "Event name must include only alphanumeric characters, `-`, `/`, `:` and `_`."},
      {"plugin:event|listen", {{"event", "capture-failed"}, {"target", {{"kind", "Any"}}}}, own, false,
       "invalid args `handler` for command `plugin:event|listen`: command plugin:event|listen missing required key "
       "handler"},
      {"plugin:app|nonexistent", Json::object(), own, false, "Command plugin:app|nonexistent not allowed by ACL"},
      {"plugin:fs|write_file", {{"path", "/tmp/x"}}, own, false, "Command plugin:fs|write_file not allowed by ACL"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command + " from " + c.origin);
    with_page([&](TestingBackend& b) {
      auto answer = b.invoke("main", c.command, c.args, c.origin);
      ASSERT_TRUE(answer.has_value());
      EXPECT_EQ(answer->ok, c.ok);
      EXPECT_EQ(answer->value, c.answer);
    });
  }
}

TEST(PageCommands, EventsReachEveryListenerUntilItUnlistens) {
  with_page([](TestingBackend& b) {
    auto listen = [&](std::uint32_t handler) {
      return b.invoke("main", "plugin:event|listen",
                      {{"event", "capture-failed"}, {"target", {{"kind", "Any"}}}, {"handler", handler}});
    };
    auto first = listen(7);
    auto second = listen(8);
    ASSERT_TRUE(first && first->ok && second && second->ok);
    EXPECT_NE(first->value, second->value);

    auto emitted = b.invoke("main", "plugin:event|emit", {{"event", "capture-failed"}, {"payload", "X"}});
    ASSERT_TRUE(emitted && emitted->ok);
    ASSERT_EQ(b.delivered().size(), 2u);
    EXPECT_EQ(b.delivered()[0].handler, 7u);
    EXPECT_EQ(b.delivered()[0].message,
              (Json{{"event", "capture-failed"}, {"id", first->value}, {"payload", "X"}}));
    EXPECT_EQ(b.delivered()[1].handler, 8u);

    auto gone = b.invoke("main", "plugin:event|unlisten", {{"event", "capture-failed"}, {"eventId", first->value}});
    ASSERT_TRUE(gone && gone->ok);
    (void)b.invoke("main", "plugin:event|emit", {{"event", "capture-failed"}, {"payload", "Y"}});
    ASSERT_EQ(b.delivered().size(), 3u);
    EXPECT_EQ(b.delivered()[2].handler, 8u);
    EXPECT_EQ(b.delivered()[2].message["payload"], "Y");
  });
}

}  // namespace
