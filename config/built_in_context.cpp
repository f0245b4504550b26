/*
 * Assembles the program's shell::Context from compile-time constants: identity, main window, build
 * and bundle settings, the deep-link scheme, package information, window icon, permission
 * authority and the embedded assets. Each parsed or fallible value goes through expect, so a
 * malformed constant throws std::logic_error rather than yielding a partial context.
 */
#include "config/built_in_context.h"
#include "config/permissions/permissions.h"

#include <glib.h>

#include <stdexcept>

#include "config/window_icon.h"

namespace quillory_app::run {
namespace {

constexpr const char* kProductName = "quillory";
constexpr const char* kVersion = "0.3.8";
constexpr const char* kIdentifier = "app.quillory.desktop";
constexpr const char* kDevUrl = "http://localhost:5173/";

// A built-in value that does not parse is a fault of the build itself: the start-up thread ends
// abnormally and the program reports it.
template <typename T>
T expect(shell::Result<T> result) {
  if (!result) throw std::logic_error(result.error().message);
  return std::move(result).value();
}

shell::Result<std::string> checked_url(const char* text) {
  GError* error = nullptr;
  // Parsed only to validate: on failure GLib fills `error`, which is freed here; on success the
  // parsed URI is released and the original text returned.
  GUri* uri = g_uri_parse(text, G_URI_FLAGS_NONE, &error);
  if (uri == nullptr) {
    std::string message = error->message;
    g_error_free(error);
    return shell::fail("invalid development server address: " + message);
  }
  g_uri_unref(uri);
  return std::string(text);
}

shell::WindowConfig main_window() {
  shell::WindowConfig window;  // the shell's defaults: label "main", the page "index.html", 800 x 600
  window.title = kProductName;
  return window;
}

}  // namespace

shell::Context inner(std::unique_ptr<shell::AssetProvider> assets) {
  shell::Context context;
  shell::Config& config = context.config;

  config.product_name = kProductName;
  config.version = kVersion;
  config.identifier = kIdentifier;

  config.app.windows = {main_window()};

  config.build.frontend_dist = "../dist";
  config.build.dev_url = expect(checked_url(kDevUrl));

  config.bundle.icons = {"icons/32x32.png", "icons/128x128.png", "icons/128x128@2x.png", "icons/icon.icns",
                         "icons/icon.ico"};

  // Gives the deep-link plugin the desktop scheme "quillory".
  config.plugins["deep-link"] = shell::Json{{"desktop", {{"schemes", {"quillory"}}}}};

  context.package = shell::PackageInfo{
      .name = kProductName,
      .version = expect(shell::SemVer::parse(kVersion)),
      .authors = "The Quillory team",
      .description = "Quillory: reply drafts for the messages on your screen",
      .crate_name = "quillory-app",
  };

  context.default_window_icon = shell::Image{kDefaultWindowIconRgba, kDefaultWindowIconSize, kDefaultWindowIconSize};
  // Unlike the constants, this can fail at run time, since build_authority needs the temporary
  // directory; expect turns that failure into a throw too.
  context.authority = expect(permissions::build_authority());
  // Takes ownership of the provider; the caller's pointer is empty afterwards.
  context.assets = std::move(assets);
  return context;
}

}  // namespace quillory_app::run
