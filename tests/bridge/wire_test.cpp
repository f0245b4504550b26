/*
 * Covers the bridge between page and shell. It checks which URIs count as the app's own origin and
 * the parsing of requests (a decimal call id, a newline, then a JSON object with a command and
 * optional arguments), including size and nesting limits. It also checks recovery of the call id
 * from a body that cannot be parsed, the reply envelope, and the escaping of an event into script
 * text the page evaluates.
 */
#include <gtest/gtest.h>

#include "shell/bridge/wire.h"

namespace shell::bridge {
namespace {

// A call of "echo" whose message nests arrays and objects `levels` deep in all.
std::string nested_message(int levels) {
  // With levels 5, arrays is 3 and the arguments become {"v":[[[]]]}. That gives five levels in
  // all: the message object, the args object and three arrays.
  const int arrays = levels - 2;  // the message and its arguments are the first two
  return "1\n{\"cmd\":\"echo\",\"args\":{\"v\":" + std::string(arrays, '[') + std::string(arrays, ']') + "}}";
}

TEST(BridgeOrigin, OnlyTheOwnSchemeAndHostCount) {
  struct Case {
    const char* uri;
    bool own;
  } cases[] = {
      {"quillory-app://localhost", true},
      {"quillory-app://localhost/", true},
      {"quillory-app://localhost/assets/x.js?v=1", true},
      {"quillory-app://localhost#top", true},
      {"quillory-app://localhost.evil.example/", false},
      {"quillory-app://localhost:8080/", false},
      {"quillory-app://other/", false},
      {"http://127.0.0.1:8787/", false},
      {"about:blank", false},
      {"", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(own_origin(c.uri).has_value(), c.own) << c.uri;
  }
  // The origin keeps only scheme and host. Path, query and fragment are dropped, and any port or
  // longer host is refused.
  EXPECT_EQ(own_origin("quillory-app://localhost/x").value(), "quillory-app://localhost");
}

TEST(BridgeRequest, AcceptsACommandWithItsArguments) {
  auto request = parse_request("7\n{\"cmd\":\"greet\",\"args\":{\"name\":\"Ada\"}}");
  ASSERT_TRUE(request.ok()) << request.error().message;
  EXPECT_EQ(request->call_id, 7u);
  EXPECT_EQ(request->command, "greet");
  EXPECT_EQ(request->args, Json({{"name", "Ada"}}));

  // When args is absent, it defaults to an empty object rather than being absent or null.
  auto without_args = parse_request("8\n{\"cmd\":\"plugin:app|version\"}");
  ASSERT_TRUE(without_args.ok());
  EXPECT_EQ(without_args->args, Json::object());

  // Exactly kMaxNesting levels is still accepted. One more is refused, as in the next test.
  auto deepest = parse_request(nested_message(kMaxNesting));
  ASSERT_TRUE(deepest.ok()) << deepest.error().message;
  EXPECT_TRUE(deepest->args["v"].is_array());
}

TEST(BridgeRequest, MalformedMessagesAreRefusedWithTheirReason) {
  struct Case {
    std::string message;
    const char* reason;
  } cases[] = {
      {"", "without a call id"},
      {"{\"cmd\":\"greet\"}", "without a call id"},
      {"x1\n{\"cmd\":\"greet\"}", "without a call id"},
      {"1234567890123456\n{\"cmd\":\"greet\"}", "without a call id"},
      {"1\nnot json", "not JSON"},
      {"1\n{\"cmd\":\"greet\"", "not JSON"},
      {"1\n[\"greet\"]", "must be a JSON object"},
      {"1\n{\"args\":{}}", "needs a command name"},
      {"1\n{\"cmd\":42}", "needs a command name"},
      {"1\n{\"cmd\":\"\"}", "needs a command name"},
      {"1\n{\"cmd\":\"greet\",\"args\":[1]}", "must be an object"},
      {"1\n{\"cmd\":\"greet\",\"args\":\"Ada\"}", "must be an object"},
      {"1\n{\"cmd\":\"greet\",\"args\":{\"name\":\"" + std::string(kMaxMessageBytes, 'a') + "\"}}", "too large"},
      {nested_message(kMaxNesting + 1), "nested too deeply"},
      {nested_message(60000), "nested too deeply"},
      {"1\n{\"cmd\":\"echo\",\"args\":{\"v\":" + std::string(60000, '['), "nested too deeply"},
  };
  for (const auto& c : cases) {
    auto request = parse_request(c.message);
    ASSERT_FALSE(request.ok()) << c.message.substr(0, 60);
    EXPECT_NE(request.error().message.find(c.reason), std::string::npos)
        << c.message.substr(0, 60) << " -> " << request.error().message;
  }
}

TEST(BridgeRequest, TheCallIdSurvivesABadBody) {
  // So that the page's promise of a malformed or oversized call still settles.
  EXPECT_EQ(call_id("41\nnot json"), 41u);
  // The id is read even when the body is twice the size limit, so the page's call can still be
  // answered.
  EXPECT_EQ(call_id("41\n" + std::string(2 * kMaxMessageBytes, 'x')), 41u);
  EXPECT_FALSE(call_id("\n{}").has_value());
}

TEST(BridgeReply, IsAnEnvelopeTheTransportCanReadBack) {
  EXPECT_EQ(Json::parse(reply(3, true, "0.3.8")), Json({{"id", 3}, {"ok", true}, {"value", "0.3.8"}}));
  // Without a call id, the envelope carries a JSON null id.
  EXPECT_EQ(Json::parse(reply(std::nullopt, false, "bad")), Json({{"id", nullptr}, {"ok", false}, {"value", "bad"}}));
}

TEST(BridgeEvent, ScriptCarriesTheMessageAsASafeLiteral) {
  // Line separators and invalid UTF-8 must not break the script the page evaluates.
  Json message{{"event", "deep-link://new-url"}, {"id", 2}, {"payload", std::string("a\u2028b</script>\xff")}};
  const std::string script = event_script(5, message);
  // This is the raw UTF-8 form of U+2028. It must appear only escaped.
  EXPECT_EQ(script.find("\xe2\x80\xa8"), std::string::npos);
  // Every byte of the script must be ASCII, which forces all non-ASCII content into escapes.
  for (unsigned char c : script) EXPECT_LT(c, 0x80);
  const auto open = script.find("(5, ");
  ASSERT_NE(open, std::string::npos);
  // The literal runs from just after "(5, " (four characters) to the last ");". It must parse back
  // with the invalid byte turned into U+FFFD.
  const std::string literal = script.substr(open + 4, script.rfind(");") - open - 4);
  EXPECT_EQ(Json::parse(literal)["payload"], "a\u2028b</script>\xef\xbf\xbd");
}

}  // namespace
}  // namespace shell::bridge
