/*
 * Routes the main window's shell events. A close request hides the window instead of closing it.
 * The tray's menu and icon either bring the window back or quit, and a second launch restores it.
 * Every path first looks the window up through get_main_window. That lookup yields nothing unless
 * the webview labelled kMainWindow exists and is the only webview of its window.
 */
#include "src/window.h"

namespace quillory_app {
namespace {

// The tray's way back: the window is shown and focused but stays minimised if it was.
void show_and_focus(const shell::App& app) {
  if (auto window = get_main_window(app)) {
    (void)window->show();
    (void)window->set_focus();
  }
}

}  // namespace

std::optional<shell::Window> get_main_window(const shell::App& app) {
  auto webview = app.webview(kMainWindow);
  if (!webview) return std::nullopt;
  shell::Window window = webview->window();
  const auto labels = window.webview_labels();
  // A window that hosts any other webview, or several webviews, counts as no main window, so the
  // callers then do nothing.
  if (labels.size() != 1 || labels.front() != kMainWindow) return std::nullopt;
  return window;
}

void show_main_window(const shell::App& app) {
  auto window = get_main_window(app);
  if (!window) return;
  (void)window->show();
  (void)window->unminimize();
  (void)window->set_focus();
}

void handle_window_event(const shell::Window& window, shell::WindowEvent& event) {
  if (event.kind() != shell::WindowEventKind::CloseRequested) return;
  (void)window.hide();
  // Hiding and then preventing the close keeps the window, so the tray or a second launch can show
  // it again.
  event.prevent_close();
}

void handle_tray_menu_event(shell::App& app, const shell::TrayMenuEvent& event) {
  if (event.id == "quit") {
    app.exit(0);
  } else if (event.id == "show") {
    show_and_focus(app);
  }
}

void handle_tray_icon_event(shell::App& app, const shell::TrayIconEvent& event) {
  if (event.kind == shell::TrayIconEvent::Kind::Click) show_and_focus(app);
}

// The second launch's arguments and working directory are ignored here. Only the window is
// restored.
void handle_second_instance(shell::App& app, std::vector<std::string>, std::string) { show_main_window(app); }

}  // namespace quillory_app
