#include "src/commands.h"

#include "platform/tools.h"
#include "src/process.h"

namespace quillory_app {

bool dispatch_command(shell::App&, const shell::Invocation& invocation) {
  const std::string& name = invocation.command;
  if (name == "open_screen_recording_settings") {
    (void)process::spawn_detached(platform::kOpenerTool, {kScreenRecordingSettingsLink});
    invocation.resolve(nullptr);
    return true;
  }
  if (name == "greet") {
    auto who = invocation.arg<std::string>("name");
    if (!who) {
      invocation.reject(who.error());
    } else {
      invocation.resolve("Hello, " + *who + "! Quillory is ready to draft your replies.");
    }
    return true;
  }
  return false;
}

}  // namespace quillory_app
