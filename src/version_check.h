#pragma once
// The operating-system version gate.

#include "shell/result.h"

namespace quillory_app::version_check {

// Success on macOS 13 or later; otherwise the message for the unsupported-system dialog.
// Writes the "DEBUG: macOS version ..." line every time.
shell::Result<void> check_os_version();

}  // namespace quillory_app::version_check
