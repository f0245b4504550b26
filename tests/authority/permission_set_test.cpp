// The manifests carried by the program and the permission set resolved from its capability.

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "config/permissions/permissions.h"

namespace {

using shell::acl::Entry;
using shell::acl::Manifests;

// The expected number of permissions, permission sets and default-set members of one manifest.
struct ManifestCount {
  const char* key;
  size_t permissions;
  size_t sets;
  size_t default_members;
};

TEST(Manifests, CarryTheServicesPermissionsAndSets) {
  const std::vector<ManifestCount> expected = {
      {"core", 0, 0, 9},          {"core:app", 28, 0, 7},        {"core:event", 8, 0, 4},
      {"core:image", 10, 0, 5},   {"core:menu", 44, 0, 22},      {"core:path", 16, 0, 8},
      {"core:resources", 2, 0, 1}, {"core:tray", 22, 0, 11},     {"core:webview", 36, 0, 4},
      {"core:window", 152, 0, 26}, {"deep-link", 8, 0, 1},       {"dialog", 10, 0, 5},
      {"fs", 136, 151, 3},        {"global-shortcut", 10, 0, 0}, {"opener", 7, 0, 3},
      {"shell", 10, 0, 1},
  };
  const Manifests manifests = quillory_app::permissions::service_manifests();
  // Equal sizes, together with every expected key being present, rule out any manifest beyond the
  // sixteen listed.
  ASSERT_EQ(manifests.size(), expected.size());
  size_t permissions = 0, sets = 0;
  for (const auto& e : expected) {
    SCOPED_TRACE(e.key);
    ASSERT_TRUE(manifests.contains(e.key));
    const auto& m = manifests.at(e.key);
    EXPECT_EQ(m.permissions.size(), e.permissions);
    EXPECT_EQ(m.sets.size(), e.sets);
    EXPECT_EQ(m.default_set.size(), e.default_members);
    permissions += m.permissions.size();
    sets += m.sets.size();
  }
  // 499 is the sum of the permission column: 28 + 8 + 10 + 44 + 16 + 2 + 22 + 36 + 152 + 8 + 10 +
  // 136 + 10 + 7 + 10. Only fs has sets, so the set total equals its 151.
  EXPECT_EQ(permissions, 499u);
  EXPECT_EQ(sets, 151u);
}

// For a plain allow permission, the first command with '_' turned into '-' must give its id. For
// example, read_text_file_lines gives "allow-read-text-file-lines", and
// "deny-read-text-file-lines" must deny exactly that one command.
TEST(Manifests, PairEveryCommandWithAllowAndDeny) {
  const Manifests manifests = quillory_app::permissions::service_manifests();
  for (const auto& [key, manifest] : manifests) {
    for (const auto& [id, permission] : manifest.permissions) {
      SCOPED_TRACE(key + ":" + id);
      EXPECT_EQ(id, permission.identifier);
      // Skipped are ids that do not start with "allow-", permissions that carry scope entries, and
      // allow permissions with no commands.
      if (!id.starts_with("allow-") || !permission.scope_allow.empty() || permission.allow_commands.empty())
        continue;
      std::string command = permission.allow_commands.front();
      std::replace(command.begin(), command.end(), '_', '-');
      EXPECT_EQ(id, "allow-" + command);
      ASSERT_TRUE(manifest.permissions.contains("deny-" + command));
      EXPECT_EQ(manifest.permissions.at("deny-" + command).deny_commands,
                std::vector<std::string>{permission.allow_commands.front()});
    }
  }
  const auto& fs = manifests.at("fs").permissions;
  EXPECT_EQ(fs.at("allow-read-text-file-lines").allow_commands,
            (std::vector<std::string>{"read_text_file_lines", "read_text_file_lines_next"}));
  // Only the first command sets the name, so "allow-write-file" may also carry "open" and "write".
  EXPECT_EQ(fs.at("allow-write-file").allow_commands, (std::vector<std::string>{"write_file", "open", "write"}));
  EXPECT_EQ(fs.at("scope-temp").scope_allow,
            (std::vector<Entry>{Entry{{"path", "$TEMP"}}, Entry{{"path", "$TEMP/*"}}}));
  EXPECT_EQ(fs.at("scope-app-index").scope_allow.size(), 5u);
  const auto& temp_read = manifests.at("fs").sets.at("allow-temp-meta");
  // A set names its members without the "fs:" prefix.
  EXPECT_EQ(temp_read.members, (std::vector<std::string>{"read-meta", "scope-temp-index"}));
}

// The commands the page in the window "main" may invoke.
const std::map<std::string, std::vector<std::string>> kAllowed = {
    {"app",
     {"bundle_type", "identifier", "name", "register_listener", "remove_listener", "version", "shell_version"}},
    {"event", {"emit", "emit_to", "listen", "unlisten"}},
    {"fs",
     {"exists", "mkdir", "read_dir", "read_file", "read_text_file", "read_text_file_lines",
      "read_text_file_lines_next"}},
    {"image", {"from_bytes", "from_path", "new", "rgba", "size"}},
    {"menu",
     {"append", "create_default", "get", "insert", "is_checked", "is_enabled", "items", "new",
      "popup", "prepend", "remove", "remove_at", "set_accelerator", "set_as_app_menu",
      "set_as_help_menu_for_nsapp", "set_as_window_menu", "set_as_windows_menu_for_nsapp",
      "set_checked", "set_enabled", "set_icon", "set_text", "text"}},
    {"opener", {"open_url", "reveal_item_in_dir"}},
    {"path",
     {"basename", "dirname", "extname", "is_absolute", "join", "normalize", "resolve", "resolve_directory"}},
    {"resources", {"close"}},
    {"shell", {"open"}},
    {"tray",
     {"get_by_id", "new", "remove_by_id", "set_icon", "set_icon_as_template", "set_menu",
      "set_show_menu_on_left_click", "set_temp_dir_path", "set_title", "set_tooltip", "set_visible"}},
    {"webview", {"get_all_webviews", "internal_toggle_devtools", "webview_position", "webview_size"}},
    {"window",
     {"available_monitors", "current_monitor", "cursor_position", "get_all_windows",
      "inner_position", "inner_size", "internal_toggle_maximize", "is_always_on_top",
      "is_closable", "is_decorated", "is_enabled", "is_focused", "is_fullscreen",
      "is_maximizable", "is_maximized", "is_minimizable", "is_minimized", "is_resizable",
      "is_visible", "monitor_from_point", "outer_position", "outer_size", "primary_monitor",
      "scale_factor", "theme", "title"}},
};

// Resolves the capability of the window "main" against the program's manifests. On failure it
// records the error and returns an empty set, so the caller's checks fail instead of reading a
// missing value.
shell::acl::PermissionSet resolved_set() {
  auto set = shell::acl::resolve(quillory_app::permissions::service_manifests(),
                                 quillory_app::permissions::main_capability());
  EXPECT_TRUE(set.ok()) << (set.ok() ? "" : set.error().message);
  return set.ok() ? std::move(*set) : shell::acl::PermissionSet{};
}

TEST(PermissionSet, AllowsExactlyTheTableOfCommands) {
  std::set<std::string> expected;
  for (const auto& [service, commands] : kAllowed)
    for (const auto& command : commands) expected.insert("plugin:" + service + "|" + command);
  // 98 is 7 + 4 + 7 + 5 + 22 + 2 + 8 + 1 + 1 + 11 + 4 + 26 over the services as listed. Because
  // the set drops repeats, a command listed twice would fail this check.
  ASSERT_EQ(expected.size(), 98u);

  const auto set = resolved_set();
  std::set<std::string> derived;
  // Keys take the form "plugin:<service>|<command>", matching the expected names built above.
  for (const auto& [key, grants] : set.allowed) derived.insert(key);
  EXPECT_EQ(derived, expected);

  const shell::acl::Grant main_grant{true, {"main"}, {}, std::nullopt};
  for (const auto& [key, grants] : set.allowed) {
    SCOPED_TRACE(key);
    // Only "plugin:fs|read_file" carries two grants, and they are equal. Every other command
    // carries exactly one grant for the window "main".
    const size_t count = key == "plugin:fs|read_file" ? 2 : 1;
    EXPECT_EQ(grants, std::vector<shell::acl::Grant>(count, main_grant));
  }
}

TEST(PermissionSet, HasOnlyTheTwoGlobalScopesAndNoDenials) {
  const auto set = resolved_set();
  // There are no denials, no per-command scopes and no rule over own commands, so own commands
  // fall outside the set.
  EXPECT_TRUE(set.denied.empty());
  EXPECT_TRUE(set.command_scopes.empty());
  EXPECT_FALSE(set.app_permissions);
  ASSERT_EQ(set.global_scopes.size(), 2u);
  // The fs scope admits just this one file in the temporary directory, unlike "scope-temp", which
  // admits everything directly inside it.
  EXPECT_EQ(set.global_scopes.at("fs").allow,
            (std::vector<Entry>{Entry{{"path", "$TEMP/quillory_last_capture.png"}}}));
  EXPECT_EQ(set.global_scopes.at("opener").allow,
            (std::vector<Entry>{Entry{{"url", "mailto:*"}}, Entry{{"url", "tel:*"}},
                                Entry{{"url", "http://*"}}, Entry{{"url", "https://*"}}}));
  EXPECT_TRUE(set.global_scopes.at("fs").deny.empty());
  EXPECT_TRUE(set.global_scopes.at("opener").deny.empty());
}

// Small manifests that show how resolution fails rather than granting a guess.
TEST(PermissionSet, RefusesCapabilitiesItCannotResolve) {
  // The loop sets name each other, one without the manifest prefix and one with it, so the cycle
  // is found whichever form a member uses. The default set names a permission that does not exist.
  Manifests manifests;
  auto& demo = manifests["demo"];
  demo.permissions["allow-run"] = {"allow-run", {"run"}, {}, {}};
  demo.permissions["scoped-run"] = {"scoped-run", {"run"}, {}, {Entry{{"path", "/x"}}}};
  demo.sets["loop-a"] = {"loop-a", "", {"loop-b"}};
  demo.sets["loop-b"] = {"loop-b", "", {"demo:loop-a"}};
  demo.default_set = {"allow-run", "missing"};

  const std::vector<std::pair<std::string, std::string>> cases = {
      {"demo:nothing", "unknown permission demo:nothing"},
      {"other:allow-run", "unknown permission manifest other"},
      {"demo:default", "unknown permission demo:missing"},
      {"allow-run", "without its manifest"},
      {"demo:loop-a", "cycle at demo:loop-a"},
      {"demo:scoped-run", "both commands and scope entries"},
  };
  for (const auto& [identifier, error] : cases) {
    SCOPED_TRACE(identifier);
    // The capability holds the one identifier under test. Each error is checked as a substring of
    // the message, because messages may add detail.
    shell::acl::Capability capability{"t", true, {"main"}, {}, {{identifier, {}}}};
    auto set = shell::acl::resolve(manifests, capability);
    ASSERT_FALSE(set.ok());
    EXPECT_NE(set.error().message.find(error), std::string::npos) << set.error().message;
  }
}

}  // namespace
