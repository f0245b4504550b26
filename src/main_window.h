#pragma once
// The one window "main": closing hides it; the tray, a second launch and a capture bring it back.

#include <optional>
#include <string>
#include <vector>

#include "shell/app.h"
#include "shell/window.h"

namespace quillory_app {

inline constexpr const char* kMainWindow = "main";

// The window "main", when its one web view carries the same label.
std::optional<shell::Window> get_main_window(const shell::App& app);
// Shows, unminimises and focuses the window "main", ignoring each error.
void show_main_window(const shell::App& app);

void handle_window_event(const shell::Window& window, shell::WindowEvent& event);
void handle_second_instance(shell::App& app, std::vector<std::string> arguments, std::string cwd);

}  // namespace quillory_app
