/*
 * Checks the shell's built-in commands as the page sees them, through run::run on the testing
 * backend. It covers access checks by origin, argument checks when listening to events, delivery
 * of emitted events to listeners, and links passed at launch. with_page starts the program with
 * the given arguments and runs one page script once the loop is ready. Each call gets its own
 * backend, so listeners and delivered messages never carry over from one call to the next.
 */
#include <gtest/gtest.h>

#include "platform/testing/fake_system.h"
#include "platform/testing/fake_text_recognizer.h"
#include "shell/testing/testing_backend.h"
#include "src/run.h"

namespace {

using shell::Json;
using shell::testing::TestingBackend;

// Runs the program on the testing backend, started with `arguments`, and plays `page` as its page
// once it is up.
void with_page(const std::function<void(TestingBackend&)>& page, std::vector<std::string> arguments = {}) {
  platform::testing::FakeSystem system;
  platform::testing::FakeTextRecognizer recognizer;  // no engine is loaded
  TestingBackend backend;
  // Set before run, so these count as the first launch's own arguments and working directory.
  backend.set_launch(std::move(arguments), "/");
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
  // The version command passes only from the program's own origin. Unknown plugin commands and
  // file writes are refused by the access list even from that origin.
  const Case cases[] = {
      {"plugin:app|version", Json::object(), own, true, "0.3.8"},
      {"plugin:app|version", Json::object(), "https://example.invalid", false,
       "Command plugin:app|version not allowed by ACL"},
      {"plugin:event|listen", {{"event", "bad name!"}, {"target", {{"kind", "Any"}}}, {"handler", 1}}, own, false,
       "Event name must include only alphanumeric characters, `-`, `/`, `:` and `_`."},
      {"plugin:event|listen", {{"event", "capture-failed"}, {"target", {{"kind", "Any"}}}}, own, false,
       "invalid args `handler` for command `plugin:event|listen`: command plugin:event|listen missing required key "
       "handler"},
      {"plugin:event|listen", {{"event", "capture-failed"}, {"target", {{"kind", "Any"}}}, {"handler", 4294967303u}}, own,
       false,
       "invalid args `handler` for command `plugin:event|listen`: must be a whole number from 0 to 4294967295, but is "
       "4294967303"},
      {"plugin:event|listen", {{"event", "capture-failed"}, {"target", {{"kind", "Any"}}}, {"handler", -1}}, own, false,
       "invalid args `handler` for command `plugin:event|listen`: must be a whole number from 0 to 4294967295, but is "
       "-1"},
      {"plugin:app|nonexistent", Json::object(), own, false, "Command plugin:app|nonexistent not allowed by ACL"},
      {"plugin:fs|write_file", {{"path", "/tmp/x"}}, own, false, "Command plugin:fs|write_file not allowed by ACL"},
  };
  // Each case runs in a fresh program. The handler must fit an unsigned 32-bit number: 4294967303
  // is 2^32 + 7, so it is refused rather than wrapped to 7, and -1 is refused for being below
  // zero.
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
    // The answer's value is the listener's event id, which differs per listener. The handler
    // number is how the page receives messages.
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
    // Each listener receives one message, in the order they listened. Each message carries the
    // event name, that listener's id and the payload.
    ASSERT_EQ(b.delivered().size(), 2u);
    EXPECT_EQ(b.delivered()[0].handler, 7u);
    EXPECT_EQ(b.delivered()[0].message,
              (Json{{"event", "capture-failed"}, {"id", first->value}, {"payload", "X"}}));
    EXPECT_EQ(b.delivered()[1].handler, 8u);

    // Unlisten takes the id that listen returned, not the handler number, and removes only that
    // one listener.
    auto gone = b.invoke("main", "plugin:event|unlisten", {{"event", "capture-failed"}, {"eventId", first->value}});
    ASSERT_TRUE(gone && gone->ok);
    (void)b.invoke("main", "plugin:event|emit", {{"event", "capture-failed"}, {"payload", "Y"}});
    // Only handler 8 is left, so the second emit adds exactly one delivery.
    ASSERT_EQ(b.delivered().size(), 3u);
    EXPECT_EQ(b.delivered()[2].handler, 8u);
    EXPECT_EQ(b.delivered()[2].message["payload"], "Y");
  });
}

// Listens to the event on any target with the given handler number, as the page would.
std::optional<shell::testing::Answer> listen(TestingBackend& b, const std::string& event, std::uint32_t handler) {
  return b.invoke("main", "plugin:event|listen", {{"event", event}, {"target", {{"kind", "Any"}}}, {"handler", handler}});
}

TEST(PageCommands, TheLinksALaunchStartsWithReachThePageOnceItListens) {
  const std::string link = "quillory://auth/callback?token=first";
  // The launch carries a flag, a quillory link and a scheme that merely begins with quillory. Only
  // the link should reach the page.
  with_page(
      [&](TestingBackend& b) {
        EXPECT_TRUE(b.delivered().empty());
        ASSERT_TRUE(listen(b, "capture-failed", 3)->ok);
        EXPECT_TRUE(b.delivered().empty()) << "only a listener of the links receives them";

        // The first listener of the link event receives the pending launch link at once, as an
        // array with one entry.
        auto first = listen(b, "deep-link://new-url", 4);
        ASSERT_TRUE(first && first->ok);
        ASSERT_EQ(b.delivered().size(), 1u);
        EXPECT_EQ(b.delivered()[0].handler, 4u);
        EXPECT_EQ(b.delivered()[0].message,
                  (Json{{"event", "deep-link://new-url"}, {"id", first->value}, {"payload", Json::array({link})}}));

        // Once only: a later listener, and a reloaded page, hear only later launches.
        ASSERT_TRUE(listen(b, "deep-link://new-url", 5)->ok);
        // Neither a later listener nor a reloaded page brings the link back: after listeners 5 and
        // 6 the count is still one.
        b.load_page("main");
        ASSERT_TRUE(listen(b, "deep-link://new-url", 6)->ok);
        EXPECT_EQ(b.delivered().size(), 1u);
      },
      {"--flag", link, "quillorybad:x"});
}

TEST(PageCommands, AReloadedPageHearsNothingForTheOldPagesListeners) {
  with_page([](TestingBackend& b) {
    ASSERT_TRUE(listen(b, "capture-failed", 7)->ok);
    // Reloading drops the old page's listeners, so the emit below reaches nobody.
    b.load_page("main");
    // The new page's callback 7, if any, is not the old listener's.
    ASSERT_TRUE(b.invoke("main", "plugin:event|emit", {{"event", "capture-failed"}, {"payload", "X"}})->ok);
    EXPECT_TRUE(b.delivered().empty());

    // A listener registered by the new page does receive later emits.
    ASSERT_TRUE(listen(b, "capture-failed", 2)->ok);
    ASSERT_TRUE(b.invoke("main", "plugin:event|emit", {{"event", "capture-failed"}, {"payload", "Y"}})->ok);
    ASSERT_EQ(b.delivered().size(), 1u);
    EXPECT_EQ(b.delivered()[0].handler, 2u);
  });
}

}  // namespace
