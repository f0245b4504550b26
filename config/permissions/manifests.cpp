// The manifests of the shell's services. Most are "allow-"/"deny-" pairs, one per command, so
// they are generated from the services' command lists; the file system adds scope permissions,
// command groups and the sets that pair them.

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "config/permissions/permissions.h"

namespace quillory_app::permissions {

namespace {

using shell::acl::Entry;
using shell::acl::Manifest;
using shell::acl::Manifests;
using shell::acl::NamedSet;
using shell::acl::Permission;
using Names = std::vector<std::string>;

// A service whose manifest is one pair per command; the allow-permissions of `in_default`
// form its default set.
struct PairedService {
  // Name under which service_manifests files this manifest, for example "core:app".
  const char* key;
  // Commands whose allow-permissions make up the default set; these and `others` both get
  // allow/deny pairs.
  Names in_default;
  // Commands that get pairs but must be granted explicitly.
  Names others;
};

const std::vector<PairedService>& paired_services() {
  // Built once on first call and returned by reference. An empty `in_default`, as for
  // "global-shortcut", gives an empty default set.
  static const std::vector<PairedService> services = {
      {"core:app",
       {"bundle_type", "identifier", "name", "register_listener", "remove_listener", "version",
        "shell_version"},
       {"default_window_icon", "fetch_data_store_identifiers", "hide", "remove_data_store",
        "set_app_theme", "set_dock_visibility", "show"}},
      {"core:event", {"emit", "emit_to", "listen", "unlisten"}, {}},
      {"core:image", {"from_bytes", "from_path", "new", "rgba", "size"}, {}},
      {"core:menu",
       {"append", "create_default", "get", "insert", "is_checked", "is_enabled", "items", "new",
        "popup", "prepend", "remove", "remove_at", "set_accelerator", "set_as_app_menu",
        "set_as_help_menu_for_nsapp", "set_as_window_menu", "set_as_windows_menu_for_nsapp",
        "set_checked", "set_enabled", "set_icon", "set_text", "text"},
       {}},
      {"core:path",
       {"basename", "dirname", "extname", "is_absolute", "join", "normalize", "resolve",
        "resolve_directory"},
       {}},
      {"core:resources", {"close"}, {}},
      {"core:tray",
       {"get_by_id", "new", "remove_by_id", "set_icon", "set_icon_as_template", "set_menu",
        "set_show_menu_on_left_click", "set_temp_dir_path", "set_title", "set_tooltip",
        "set_visible"},
       {}},
      {"core:webview",
       {"get_all_webviews", "internal_toggle_devtools", "webview_position", "webview_size"},
       {"clear_all_browsing_data", "create_webview", "create_webview_window", "print", "reparent",
        "set_webview_auto_resize", "set_webview_background_color", "set_webview_focus",
        "set_webview_position", "set_webview_size", "set_webview_zoom", "webview_close",
        "webview_hide", "webview_show"}},
      {"core:window",
       {"available_monitors", "current_monitor", "cursor_position", "get_all_windows",
        "inner_position", "inner_size", "internal_toggle_maximize", "is_always_on_top",
        "is_closable", "is_decorated", "is_enabled", "is_focused", "is_fullscreen",
        "is_maximizable", "is_maximized", "is_minimizable", "is_minimized", "is_resizable",
        "is_visible", "monitor_from_point", "outer_position", "outer_size", "primary_monitor",
        "scale_factor", "theme", "title"},
       {"center", "close", "create", "destroy", "hide", "maximize", "minimize",
        "request_user_attention", "set_always_on_bottom", "set_always_on_top",
        "set_background_color", "set_badge_count", "set_badge_label", "set_closable",
        "set_content_protected", "set_cursor_grab", "set_cursor_icon", "set_cursor_position",
        "set_cursor_visible", "set_decorations", "set_effects", "set_enabled", "set_focus",
        "set_focusable", "set_fullscreen", "set_icon", "set_ignore_cursor_events", "set_max_size",
        "set_maximizable", "set_min_size", "set_minimizable", "set_overlay_icon", "set_position",
        "set_progress_bar", "set_resizable", "set_shadow", "set_simple_fullscreen", "set_size",
        "set_size_constraints", "set_skip_taskbar", "set_theme", "set_title",
        "set_title_bar_style", "set_visible_on_all_workspaces", "show", "start_dragging",
        "start_resize_dragging", "toggle_maximize", "unmaximize", "unminimize"}},
      {"deep-link", {"get_current"}, {"is_registered", "register", "unregister"}},
      {"dialog", {"ask", "confirm", "message", "open", "save"}, {}},
      {"global-shortcut", {}, {"is_registered", "register", "register_all", "unregister", "unregister_all"}},
      {"shell", {"open"}, {"execute", "kill", "spawn", "stdin_write"}},
  };
  return services;
}

// Every fs command gets an allow/deny pair; the grouped permissions in fs_manifest pick subsets of
// these names.
const Names kFsCommands = {
    "copy_file", "create", "exists", "fstat", "ftruncate", "lstat", "mkdir", "open", "read",
    "read_dir", "read_file", "read_text_file", "read_text_file_lines",
    "read_text_file_lines_next", "remove", "rename", "seek", "size", "stat", "truncate",
    "unwatch", "watch", "write", "write_file", "write_text_file"};

const Names kOpenerCommands = {"open_path", "open_url", "reveal_item_in_dir"};

// These share one combined scope family named "app".
const Names kAppDirectories = {"$APPCONFIG", "$APPDATA", "$APPLOCALDATA", "$APPCACHE", "$APPLOG"};

// Each gets its own scope permissions and sets under directory_name; the five app directories
// appear here too, so they are covered both together and one by one.
const Names kBaseDirectories = {
    "$APPCONFIG", "$APPDATA", "$APPLOCALDATA", "$APPCACHE", "$APPLOG", "$AUDIO", "$CACHE",
    "$CONFIG", "$DATA", "$LOCALDATA", "$DESKTOP", "$DOCUMENT", "$DOWNLOAD", "$EXE", "$FONT",
    "$HOME", "$PICTURE", "$PUBLIC", "$RUNTIME", "$TEMPLATE", "$VIDEO", "$RESOURCE", "$LOG",
    "$TEMP"};

// "read_file" is named "read-file" in permission identifiers.
std::string dashed(std::string name) {
  // For example "read_text_file_lines" becomes "read-text-file-lines".
  std::replace(name.begin(), name.end(), '_', '-');
  return name;
}

// "$APPCONFIG" is named "appconfig" in permission identifiers.
std::string directory_name(const std::string& variable) {
  // For example "$APPLOCALDATA" becomes "APPLOCALDATA", then "applocaldata".
  std::string name = variable.substr(1);
  // Passing the char as unsigned char keeps std::tolower defined for bytes above 127.
  std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
  return name;
}

void add(Manifest& manifest, Permission permission) {
  // The identifier is copied first because the permission itself is moved into the map in the same
  // call, so the key cannot be read from a moved-from value.
  auto id = permission.identifier;
  manifest.permissions.emplace(std::move(id), std::move(permission));
}

void add_set(Manifest& manifest, std::string identifier, Names members) {
  // A set's members are identifiers of permissions or sets in the same manifest; its description
  // is left empty.
  manifest.sets.emplace(identifier, NamedSet{identifier, "", std::move(members)});
}

// For "read_file" this adds "allow-read-file", allowing read_file, and "deny-read-file", denying
// it; the last field, the scope entries, stays empty.
void add_pairs(Manifest& manifest, const Names& commands) {
  for (const auto& command : commands) {
    add(manifest, {"allow-" + dashed(command), {command}, {}, {}});
    add(manifest, {"deny-" + dashed(command), {}, {command}, {}});
  }
}

Names allow_names(const Names& commands) {
  Names names;
  for (const auto& command : commands) names.push_back("allow-" + dashed(command));
  return names;
}

// Both lists get pairs, but only the in_default allow names become the default set: "shell"
// defaults to allow-open, while allow-execute and the rest must be granted.
Manifest paired_manifest(const PairedService& service) {
  Manifest manifest;
  add_pairs(manifest, service.in_default);
  add_pairs(manifest, service.others);
  manifest.default_set = allow_names(service.in_default);
  return manifest;
}

std::vector<Entry> path_entries(const Names& directories, const char* suffix) {
  std::vector<Entry> entries;
  for (const auto& dir : directories) {
    entries.push_back(Entry{{"path", dir}});
    // Tests for the empty C string, which add_scopes passes for the index scope.
    if (*suffix) entries.push_back(Entry{{"path", dir + suffix}});
  }
  return entries;
}

// "scope-<dir>" (the directory and its entries), "-index" (the directory alone) and
// "-recursive" (the whole tree).
void add_scopes(Manifest& manifest, const std::string& name, const Names& directories) {
  // For the five app directories each scope holds ten entries, except "-index", which holds five.
  add(manifest, {"scope-" + name, {}, {}, path_entries(directories, "/*")});
  add(manifest, {"scope-" + name + "-index", {}, {}, path_entries(directories, "")});
  add(manifest, {"scope-" + name + "-recursive", {}, {}, path_entries(directories, "/**")});
}

// Each set pairs a command group with a scope: read and write take the direct entries or the whole
// tree, meta the directory alone or the whole tree. Name "home" gives allow-home-read = {read-all,
// scope-home}.
void add_directory_sets(Manifest& manifest, const std::string& name) {
  const std::string scope = "scope-" + name;
  add_set(manifest, "allow-" + name + "-read", {"read-all", scope});
  add_set(manifest, "allow-" + name + "-read-recursive", {"read-all", scope + "-recursive"});
  add_set(manifest, "allow-" + name + "-write", {"write-all", scope});
  add_set(manifest, "allow-" + name + "-write-recursive", {"write-all", scope + "-recursive"});
  add_set(manifest, "allow-" + name + "-meta", {"read-meta", scope + "-index"});
  add_set(manifest, "allow-" + name + "-meta-recursive", {"read-meta", scope + "-recursive"});
}

Manifest fs_manifest() {
  Manifest manifest;
  add_pairs(manifest, kFsCommands);
  // Reading lines needs their continuation, writing a file its open and write.
  manifest.permissions["allow-read-text-file-lines"].allow_commands.push_back("read_text_file_lines_next");
  for (const char* command : {"open", "write"})
    manifest.permissions["allow-write-file"].allow_commands.push_back(command);

  add(manifest, {"scope", {}, {}, {}});
  add_scopes(manifest, "app", kAppDirectories);
  // Per-directory families such as scope-home, scope-home-index and scope-home-recursive;
  // "$APPCONFIG" thus gets its own family beside the combined scope-app.
  for (const auto& dir : kBaseDirectories) add_scopes(manifest, directory_name(dir), {dir});

  const Names read_files = {"exists", "fstat", "lstat", "open", "read", "read_file",
                            "read_text_file", "read_text_file_lines", "read_text_file_lines_next",
                            "seek", "stat"};
  Names read_all = read_files;
  // read-all adds listing and watching to reading files.
  read_all.insert(read_all.end(), {"read_dir", "unwatch", "watch"});
  const Names write_files = {"copy_file", "create", "ftruncate", "remove", "rename", "truncate",
                             "write", "write_file", "write_text_file"};
  Names write_all = write_files;
  // write-all adds mkdir to writing files.
  write_all.push_back("mkdir");
  add(manifest, {"read-all", read_all, {}, {}});
  add(manifest, {"read-dirs", {"exists", "read_dir"}, {}, {}});
  add(manifest, {"read-files", read_files, {}, {}});
  add(manifest, {"read-meta", {"exists", "fstat", "lstat", "read_dir", "size", "stat"}, {}, {}});
  add(manifest, {"write-all", write_all, {}, {}});
  add(manifest, {"write-files", write_files, {}, {}});
  add(manifest, {"create-app-specific-dirs", {"mkdir"}, {}, {}});
  add(manifest, {"read-app-specific-dirs-recursive",
                 {"read_dir", "read_file", "read_text_file", "read_text_file_lines",
                  "read_text_file_lines_next", "exists"},
                 {},
                 {}});
  // These two carry no commands or entries here; deny-default groups them.
  add(manifest, {"deny-webview-data-linux", {}, {}, {}});
  add(manifest, {"deny-webview-data-windows", {}, {}, {}});

  add_directory_sets(manifest, "app");
  for (const auto& dir : kBaseDirectories) add_directory_sets(manifest, directory_name(dir));
  add_set(manifest, "deny-default", {"deny-webview-data-linux", "deny-webview-data-windows"});

  // None of these three default members carries scope entries.
  manifest.default_set = {"create-app-specific-dirs", "read-app-specific-dirs-recursive", "deny-default"};
  return manifest;
}

Manifest opener_manifest() {
  Manifest manifest;
  add_pairs(manifest, kOpenerCommands);
  // URL entries for mailto, tel, http and https. The default set includes them with open-url and
  // reveal-item-in-dir, leaving allow-open-path to be granted explicitly.
  add(manifest, {"allow-default-urls", {}, {},
                 {Entry{{"url", "mailto:*"}}, Entry{{"url", "tel:*"}}, Entry{{"url", "http://*"}},
                  Entry{{"url", "https://*"}}}});
  manifest.default_set = {"allow-open-url", "allow-reveal-item-in-dir", "allow-default-urls"};
  return manifest;
}

// The core's default set is the default sets of its parts.
Manifest core_manifest() {
  // Holds no permissions of its own. Each of its nine default names, such as
  // "core:window:default", points at the manifest that service_manifests files under
  // "core:<part>".
  Manifest manifest;
  for (const char* part : {"path", "event", "window", "webview", "app", "image", "resources", "menu", "tray"})
    manifest.default_set.push_back(std::string("core:") + part + ":default");
  return manifest;
}

}  // namespace

// Fifteen manifests under distinct keys, so no emplace is dropped: "core", the thirteen paired
// services, "fs" and "opener".
Manifests service_manifests() {
  Manifests manifests;
  manifests.emplace("core", core_manifest());
  for (const auto& service : paired_services()) manifests.emplace(service.key, paired_manifest(service));
  manifests.emplace("fs", fs_manifest());
  manifests.emplace("opener", opener_manifest());
  return manifests;
}

}  // namespace quillory_app::permissions
