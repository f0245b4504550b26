/*
 * Finds the main window through its web view, hides it instead of letting it close, and brings it
 * back on a second launch.
 */
#include "src/main_window.h"

namespace quillory_app {
std::optional<shell::Window> get_main_window(const shell::App& app) {
  auto webview = app.webview(kMainWindow);
  if (!webview) return std::nullopt;
  shell::Window window = webview->window();
  const auto labels = window.webview_labels();
  // Returns nothing for a window that holds other web views or a web view with a different label.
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
  // Without this, the shell would still close and destroy the window after hiding it.
  event.prevent_close();
}

void handle_second_instance(shell::App& app, std::vector<std::string>, std::string) { show_main_window(app); }

}  // namespace quillory_app
