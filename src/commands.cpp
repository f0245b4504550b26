#include "src/commands.h"

#include "platform/tools.h"
#include "shell/process.h"
#include "src/vision_ocr.h"

namespace quillory_app {

bool dispatch_command(shell::App& app, const shell::Invocation& invocation) {
  const std::string& name = invocation.command;
  if (name == "open_screen_recording_settings") {
    (void)shell::spawn_detached(platform::kOpenerTool, {kScreenRecordingSettingsLink});
    invocation.resolve(nullptr);
    return true;
  }
  if (name == "apple_vision_ocr") {
    auto path = invocation.arg<std::string>("path");
    if (!path) {
      invocation.reject(path.error());
      return true;
    }
    // Recognition takes from a fraction of a second to several: it runs on the blocking pool and
    // answers through the responder, which may be used from any thread, so that the event loop
    // (the window, the tray, the hot key, the page's "Reading text..." panel) keeps running.
    app.runtime().spawn_blocking([responder = invocation.responder, path = std::move(*path)]() mutable {
      auto recognised = apple_vision_ocr(std::move(path));
      if (!recognised) {
        responder.reject(recognised.error().message);
      } else {
        responder.resolve(shell::Json::parse(write_ocr_result(std::move(*recognised)), nullptr, false));
      }
    });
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
