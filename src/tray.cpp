/*
 * Builds the tray icon from the application's default window icon, with a menu holding Show Window
 * and Quit, and routes its events. Quit exits with status 0. Show Window and a single click on the
 * icon show and focus the main window. Other icon events and unknown item ids do nothing.
 */
#include "src/tray.h"

#include "src/main_window.h"

namespace quillory_app {
namespace {

// The menu's item identifiers, as the menu event carries them back.
constexpr const char* kShowItem = "show";
constexpr const char* kQuitItem = "quit";

// The tray's way back: the window is shown and focused but stays minimised if it was.
void show_and_focus(const shell::App& app) {
  if (auto window = get_main_window(app)) {
    (void)window->show();
    (void)window->set_focus();
  }
}

}  // namespace

shell::Result<void> build_tray(shell::App& app) {
  auto quit = shell::MenuItem::create(app, kQuitItem, "Quit", true, std::nullopt);
  // Each creation step returns its error at once, so no tray is built with a partial menu.
  if (!quit) return quit.error();
  auto show = shell::MenuItem::create(app, kShowItem, "Show Window", true, std::nullopt);
  if (!show) return show.error();
  // The list order sets the menu order, so Show Window comes first even though Quit is created
  // first.
  auto menu = shell::Menu::create(app, {*show, *quit});
  if (!menu) return menu.error();

  const auto& window_icon = app.context().default_window_icon;
  // A missing icon is an error rather than an icon-less tray.
  if (!window_icon) return shell::fail("the application has no default window icon for the tray");
  const shell::Image& icon = *window_icon;
  // Copies the pixels because the builder takes its image by value, while the context keeps its
  // own.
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

void handle_tray_menu_event(shell::App& app, const shell::TrayMenuEvent& event) {
  if (event.id == kQuitItem) {
    app.exit(0);
  } else if (event.id == kShowItem) {
    show_and_focus(app);
  }
}

void handle_tray_icon_event(shell::App& app, const shell::TrayIconEvent& event) {
  // Only Click counts; a double-click, enter, move and leave are all ignored.
  if (event.kind == shell::TrayIconEvent::Kind::Click) show_and_focus(app);
}

}  // namespace quillory_app
