#pragma once
// The built-in context: everything the shell needs to know about the program that is fixed when
// the program is built. The program builds it once at start-up and hands it to the shell, which
// keeps it unchanged for the whole run.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "shell/assets.h"
#include "shell/authority.h"
#include "shell/json.h"
#include "shell/semver.h"

namespace shell {

// Pixels in the program image, four 8-bit channels (red, green, blue, alpha), rows top to bottom.
struct Image {
  std::span<const std::uint8_t> rgba;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

struct WindowConfig {
  std::string label = "main";
  bool create = true;
  std::string url = "index.html";  // an embedded page
  std::optional<std::string> user_agent;
  bool drag_drop_enabled = true;
  bool center = false;
  std::optional<double> x, y;
  double width = 800;
  double height = 600;
  std::optional<double> min_width, min_height, max_width, max_height;
  std::optional<bool> prevent_overflow;
  bool resizable = true;
  bool maximizable = true;
  bool minimizable = true;
  bool closable = true;
  std::string title;
  bool fullscreen = false;
  bool focus = true;
  bool focusable = true;
  bool transparent = false;
  bool maximized = false;
  bool visible = true;
  bool decorations = true;
  bool always_on_bottom = false;
  bool always_on_top = false;
  bool visible_on_all_workspaces = false;
  bool content_protected = false;
  bool skip_taskbar = false;
  std::optional<std::string> window_class;
  std::optional<std::string> theme;  // absent: follow the system
  std::string title_bar_style = "visible";
  std::optional<std::string> traffic_light_position;
  bool hidden_title = false;
  bool accept_first_mouse = false;
  std::optional<std::string> tabbing_identifier;
  std::vector<std::string> additional_browser_args;
  bool shadow = true;
  std::optional<std::string> window_effects;
  bool incognito = false;
  std::optional<std::string> parent;
  std::optional<std::string> proxy_url;
  bool zoom_hotkeys_enabled = false;
  bool browser_extensions_enabled = false;
  bool use_https_scheme = false;
  std::optional<bool> devtools;
  std::optional<std::string> background_color;
  std::optional<std::string> background_throttling;
  bool javascript_disabled = false;
  bool allow_link_preview = true;
  bool disable_input_accessory_view = false;
  std::optional<std::string> data_directory;
  std::optional<std::string> data_store_identifier;
  std::string scroll_bar_style = "default";
};

struct AssetProtocolConfig {
  bool enabled = false;
  std::vector<std::string> scope;
};

struct SecurityConfig {
  std::optional<std::string> csp;
  std::optional<std::string> dev_csp;
  std::optional<std::map<std::string, std::string>> headers;
  bool freeze_prototype = false;
  bool dangerous_disable_asset_csp_modification = false;
  AssetProtocolConfig asset_protocol;
  std::string pattern = "direct";  // the page talks to the native side itself
  std::vector<std::string> capabilities;
};

struct BuildConfig {
  std::string frontend_dist;
  std::optional<std::string> dev_url;  // validated as a URL while the context is built
  std::optional<std::string> before_dev_command, before_build_command, before_bundle_command;
  std::optional<std::string> runner;
  std::vector<std::string> features;
  std::vector<std::string> additional_watch_folders;
  bool remove_unused_commands = false;
};

struct BundleConfig {
  std::vector<std::string> icons;  // packaging only; nothing reads them at run time
};

struct AppConfig {
  std::vector<WindowConfig> windows;
  SecurityConfig security;
  bool tray_icon_configured = false;
  bool macos_private_api = false;
  bool with_global_api = false;
  bool enable_gtk_app_id = false;
};

struct Config {
  std::optional<std::string> schema;
  std::string product_name;
  std::optional<std::string> main_binary_name;
  std::string version;
  std::string identifier;
  AppConfig app;
  BuildConfig build;
  BundleConfig bundle;
  std::map<std::string, Json> plugins;  // service name -> its settings
};

struct PackageInfo {
  std::string name;
  SemVer version;
  std::string authors;
  std::string description;
  std::string crate_name;  // the package name
};

struct Context {
  Config config;
  PackageInfo package;
  std::optional<std::vector<std::uint8_t>> app_icon;
  std::optional<Image> default_window_icon;
  std::optional<Image> tray_icon;
  Authority authority = Authority::empty();
  std::unique_ptr<AssetProvider> assets;
  std::optional<std::vector<std::string>> service_scripts;
};

// An asset record with no files: what the context carries when no front end is embedded.
std::unique_ptr<AssetProvider> no_assets();

}  // namespace shell
