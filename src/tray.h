#pragma once
// The tray icon: its menu (Show Window, Quit) and what its items and clicks do.

#include "shell/app.h"
#include "shell/result.h"
#include "shell/tray.h"

namespace quillory_app {

// Creates the tray icon from the default window icon, with its menu and its handlers.
shell::Result<void> build_tray(shell::App& app);

void handle_tray_menu_event(shell::App& app, const shell::TrayMenuEvent& event);
void handle_tray_icon_event(shell::App& app, const shell::TrayIconEvent& event);

}  // namespace quillory_app
