#include "src/setup.h"

#include "platform/system.h"
#include "shell/services.h"
#include "src/tray.h"
#include "src/version_check.h"

namespace quillory_app {
namespace {

constexpr int kUnsupportedSystemStatus = 1;

}  // namespace

shell::Result<void> setup_app(shell::App& app, const shell::HotKey& hot_key) {
  platform::System& system = platform::system();
  if (!system.preflight_screen_capture_access()) (void)system.request_screen_capture_access();

  if (auto supported = version_check::check_os_version(); !supported) {
    if (auto* dialog = app.service<shell::Dialog>()) dialog->message(kUnsupportedSystemTitle, supported.error().message);
    app.exit(kUnsupportedSystemStatus);
    return {};
  }

  auto* shortcuts = app.service<shell::GlobalShortcut>();
  if (shortcuts == nullptr) return shell::fail("the global-shortcut service is not registered");
  if (auto registered = shortcuts->register_hot_key(hot_key); !registered) return registered;

  if (auto tray = build_tray(app); !tray) return tray;
  // The recogniser loads nothing here but at each hot-key press, so that the idle program holds no
  // recognition models.
  return {};
}

}  // namespace quillory_app
