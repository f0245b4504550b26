// What the page may invoke: the authority built for the program, asked the way the shell asks it
// (decision first, then the service's own scope check).

#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "config/permissions/permissions.h"
#include "shell/core/service_commands.h"
#include "tests/authority/fixtures.h"

namespace {

using nlohmann::json;

// The shell's own origin. The KnowsItsOwnPage test shows that only this exact string counts as
// local.
constexpr const char* kApp = "quillory-app://localhost";

// The three ways a case can end: passed by the authority (and by the service, for the two services
// called here), refused by the ACL, or refused by the service's scope check.
enum class Outcome { allowed, refused_by_acl, refused_by_scope };

struct Case {
  std::string window;
  std::string origin;
  std::string key;
  json args;
  Outcome outcome;
  // Only read for refused_by_scope, where it is matched as a prefix of the refusal.
  std::string scope_refusal = {};  // how the service's refusal begins
};

// What the page receives: the authority's refusal, the service's answer, or (for any other
// command, which the authority let through) "passed".
shell::Result<json> invoke(const shell::Authority& authority, const Case& c) {
  // The ACL refusal comes first, and its message goes back unchanged. Only commands that pass
  // reach the service's own scope check with their arguments.
  if (auto refused = authority.refusal(c.key, {c.window, c.origin})) return shell::fail(*refused);
  // Only these two commands run a service here. Any other passed command answers "passed", so
  // "allowed" for it means only that the authority did not refuse it.
  if (c.key == "plugin:fs|read_file") return shell::fs_read_file(authority, c.args);
  if (c.key == "plugin:opener|open_url") return shell::opener_open_url(authority, c.args);
  return json("passed");
}

TEST(Decision, AnswersThePagesCommands) {
  // TempDir points TMPDIR at a fresh directory. FakeOpener puts a recording xdg-open first on
  // PATH, so the allowed open_url case starts the script instead of a real opener.
  const authority_test::TempDir temp;
  const authority_test::FakeOpener opener(temp);
  // Written under the name that the fs scope grants inside the temporary directory, so reading it
  // passes the scope check while "/etc/passwd" does not.
  const std::string capture = temp.write("quillory_last_capture.png", "png").string();
  auto built = quillory_app::permissions::build_authority();
  ASSERT_TRUE(built.ok()) << built.error().message;
  const shell::Authority& authority = *built;

  const json none = json::object();
  // Keys, window names and origins are compared exactly: "plugin:app|Version", "Main", "main2", a
  // longer host and an empty origin are all refused. The program's own commands are refused from a
  // foreign origin too.
  const std::vector<Case> cases = {
      {"main", kApp, "plugin:app|version", none, Outcome::allowed},
      {"main", kApp, "plugin:event|listen", {{"event", "screenshot-captured"}, {"handler", 1}}, Outcome::allowed},
      {"main", kApp, "plugin:event|listen", {{"event", "capture-failed"}, {"handler", 2}}, Outcome::allowed},
      {"main", kApp, "plugin:event|listen", {{"event", "deep-link://new-url"}, {"handler", 3}}, Outcome::allowed},
      {"main", kApp, "plugin:event|unlisten", {{"event", "capture-failed"}, {"eventId", 2}}, Outcome::allowed},
      {"main", kApp, "plugin:window|title", none, Outcome::allowed},
      {"main", kApp, "plugin:window|is_visible", none, Outcome::allowed},
      {"main", kApp, "plugin:window|set_title", {{"value", "x"}}, Outcome::refused_by_acl},
      {"main", kApp, "plugin:window|show", none, Outcome::refused_by_acl},
      {"main", kApp, "plugin:dialog|message", {{"message", "x"}}, Outcome::refused_by_acl},
      {"main", kApp, "plugin:fs|write_file", {{"path", capture}}, Outcome::refused_by_acl},
      {"main", kApp, "plugin:shell|execute", {{"program", "sh"}}, Outcome::refused_by_acl},
      {"main", kApp, "plugin:global-shortcut|register", none, Outcome::refused_by_acl},
      {"main", kApp, "plugin:opener|open_path", {{"path", "/"}}, Outcome::refused_by_acl},
      {"main", kApp, "plugin:app|Version", none, Outcome::refused_by_acl},
      {"main", kApp, "plugin:nothing|at_all", none, Outcome::refused_by_acl},
      {"main", kApp, "plugin:fs|read_file", {{"path", capture}}, Outcome::allowed},
      {"main", kApp, "plugin:fs|read_file", {{"path", "/etc/passwd"}}, Outcome::refused_by_scope, "forbidden path: "},
      {"main", kApp, "plugin:opener|open_url", {{"url", "https://example.com/terms"}}, Outcome::allowed},
      {"main", kApp, "plugin:opener|open_url", {{"url", "file:///etc/passwd"}}, Outcome::refused_by_scope,
       "Not allowed to open url "},
      // The program's own commands: the authority lets them through to the dispatcher, which
      // answers unknown names itself.
      {"main", kApp, "apple_vision_ocr", {{"path", capture}}, Outcome::allowed},
      {"main", kApp, "open_screen_recording_settings", none, Outcome::allowed},
      {"main", kApp, "Greet", none, Outcome::allowed},
      // Any other window.
      {"settings", kApp, "plugin:app|version", none, Outcome::refused_by_acl},
      {"", kApp, "plugin:event|listen", none, Outcome::refused_by_acl},
      {"Main", kApp, "plugin:window|title", none, Outcome::refused_by_acl},
      {"main2", kApp, "plugin:fs|read_file", {{"path", capture}}, Outcome::refused_by_acl},
      // Any other origin, for service and own commands alike.
      {"main", "https://example.com", "plugin:app|version", none, Outcome::refused_by_acl},
      {"main", "quillory-app://localhost.example.com", "plugin:event|listen", none, Outcome::refused_by_acl},
      {"main", "null", "plugin:opener|open_url", {{"url", "https://example.com"}}, Outcome::refused_by_acl},
      {"main", "", "plugin:fs|read_file", {{"path", capture}}, Outcome::refused_by_acl},
      {"main", "https://example.com", "apple_vision_ocr", {{"path", capture}}, Outcome::refused_by_acl},
      {"main", "http://localhost", "greet", {{"name", "Ada"}}, Outcome::refused_by_acl},
  };
  for (const auto& c : cases) {
    // Labels any failure with the case's window, origin, key and arguments.
    SCOPED_TRACE(c.window + " | " + c.origin + " | " + c.key + " | " + c.args.dump());
    const auto answer = invoke(authority, c);
    switch (c.outcome) {
      case Outcome::allowed:
        // The message after the expectation is only built when the expectation fails, so error()
        // is read only from a failed answer.
        EXPECT_TRUE(answer.ok()) << answer.error().message;
        break;
      case Outcome::refused_by_acl:
        // A refusal that unexpectedly passes stops the whole test here, so no later case runs.
        ASSERT_FALSE(answer.ok());
        // For example, "Command plugin:window|show not allowed by ACL".
        EXPECT_EQ(answer.error().message, "Command " + c.key + " not allowed by ACL");
        break;
      case Outcome::refused_by_scope:
        ASSERT_FALSE(answer.ok());
        // Only the start is compared, because the rest of the message carries the path or url that
        // was asked for.
        EXPECT_TRUE(answer.error().message.starts_with(c.scope_refusal)) << answer.error().message;
        break;
    }
  }
}

// Without grants, service commands are refused and own commands such as "greet" pass. Without
// scopes, every url and path is refused.
TEST(Decision, AnEmptyAuthorityRefusesEveryServiceCommand) {
  const auto authority = shell::Authority::empty();
  EXPECT_EQ(authority.refusal("plugin:app|version", {"main", kApp}),
            "Command plugin:app|version not allowed by ACL");
  EXPECT_EQ(authority.refusal("greet", {"main", kApp}), std::nullopt);
  EXPECT_FALSE(authority.admit_url("https://example.com").ok());
  EXPECT_FALSE(authority.admit_path("/tmp/quillory_last_capture.png").ok());
}

// A set that governs the program's own commands too, with a denial, a wildcard window and a
// grant for remote pages, which the shell's own page does not get.
TEST(Decision, DeniesFirstAndMatchesWindowPatterns) {
  // Setting app_permissions makes the set govern own commands, so "own_command" needs its grant
  // and "other_command" is refused.
  shell::acl::PermissionSet set;
  // The window pattern "tool-*" matches "tool-1" and also "tool-", where the star matches nothing,
  // but not "tool".
  const shell::acl::Grant any_tool{true, {"tool-*"}, {}, std::nullopt};
  // This grant's first field is false, and the test expects it to admit no page from the shell's
  // own origin.
  set.allowed["plugin:demo|remote_only"] = {shell::acl::Grant{false, {"tool-*"}, {}, std::nullopt}};
  set.allowed["plugin:demo|run"] = {any_tool};
  set.allowed["plugin:demo|stop"] = {any_tool};
  // "stop" is both allowed and denied, and the expected refusal shows that the denial wins.
  set.denied["plugin:demo|stop"] = {any_tool};
  set.allowed["own_command"] = {any_tool};
  set.app_permissions = true;
  auto built = shell::Authority::create({}, std::move(set), "/tmp");
  ASSERT_TRUE(built.ok());

  struct Expect {
    const char* window;
    const char* key;
    bool allowed;
  };
  for (const auto& e : std::vector<Expect>{{"tool-1", "plugin:demo|run", true},
                                           {"tool-", "plugin:demo|run", true},
                                           {"tool", "plugin:demo|run", false},
                                           {"tool-1", "plugin:demo|stop", false},
                                           {"tool-1", "plugin:demo|remote_only", false},
                                           {"tool-1", "own_command", true},
                                           {"tool-1", "other_command", false}}) {
    SCOPED_TRACE(std::string(e.window) + " " + e.key);
    // No refusal means the command is allowed.
    EXPECT_EQ(!built->refusal(e.key, {e.window, kApp}).has_value(), e.allowed);
  }
}

TEST(Decision, KnowsItsOwnPage) {
  const auto authority = shell::Authority::empty();
  // Only the origin decides. Any window name counts as local when its origin is the shell's own.
  EXPECT_TRUE(authority.is_local({"main", kApp}));
  EXPECT_TRUE(authority.is_local({"other", kApp}));
  // An empty or "null" origin, another scheme, an added port and an upper-case scheme all fail the
  // exact comparison.
  for (const char* origin : {"", "null", "https://localhost", "quillory-app://localhost:1", "QUILLORY-APP://localhost"})
    EXPECT_FALSE(authority.is_local({"main", origin})) << origin;
}

}  // namespace
