#pragma once
// The start-up hook: screen-capture access, the system version gate, the hot key and the tray.

#include "shell/app.h"
#include "shell/hot_key.h"
#include "shell/result.h"

namespace quillory_app {

inline constexpr const char* kUnsupportedSystemTitle = "Quillory \u2014 Unsupported OS";

shell::Result<void> setup_app(shell::App& app, const shell::HotKey& hot_key);

}  // namespace quillory_app
