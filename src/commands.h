#pragma once
// The program's own commands, which the page invokes by name without a service prefix.

#include "shell/app.h"
#include "shell/invocation.h"

namespace quillory_app {

// The Screen Recording page of Privacy & Security in the system settings.
inline constexpr const char* kScreenRecordingSettingsLink =
    "x-apple.systempreferences:com.apple.settings.PrivacySecurity.extension?Privacy_ScreenCapture";

// Answers the invocation and gives true when it knows the name; false leaves it unanswered.
bool dispatch_command(shell::App& app, const shell::Invocation& invocation);

}  // namespace quillory_app
