#include "src/setup.h"

#include "platform/system.h"
#include "shell/services.h"
#include "shell/tray.h"
#include "src/version_check.h"
#include "src/window.h"

namespace quillory_app {
namespace {

constexpr int kUnsupportedSystemStatus = 1;

shell::Result<void> build_tray(shell::App& app) {
  auto quit = shell::MenuItem::create(app, "quit", "Quit", true, std::nullopt);
  if (!quit) return quit.error();
  auto show = shell::MenuItem::create(app, "show", "Show Window", true, std::nullopt);
  if (!show) return show.error();
  auto menu = shell::Menu::create(app, {*show, *quit});
  if (!menu) return menu.error();

  const auto& window_icon = app.context().default_window_icon;
  if (!window_icon) return shell::fail("the application has no default window icon for the tray");
  const shell::Image& icon = *window_icon;
  shell::OwnedImage copy{{icon.rgba.begin(), icon.rgba.end()}, icon.width, icon.height};
  auto tray = shell::TrayIconBuilder()
                  .icon(std::move(copy))
                  .menu(std::move(*menu))
                  .on_menu_event(handle_tray_menu_event)
                  .on_tray_icon_event(handle_tray_icon_event)
                  .build(app);
  if (!tray) return tray.error();
  return {};
}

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
