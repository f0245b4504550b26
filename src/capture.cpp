/*
 * Runs the interactive capture tool into the capture file in the temporary directory and reports
 * the result to the page as an event. Any old file is deleted first, so a file found afterwards
 * must come from this run. The wait uses the runtime's stop token, so quitting the program also
 * ends the tool. A nonzero exit brings the window back, and it reports a permission failure only
 * when access is still missing after asking for it. A zero exit with no file written is a cancel
 * and emits nothing.
 */
#include "src/capture.h"

#include <system_error>

#include "platform/system.h"
#include "platform/temp_dir.h"
#include "platform/tools.h"
#include "shell/utf8.h"
#include "src/diagnostics.h"
#include "src/main_window.h"
#include "src/process.h"

namespace quillory_app {

shell::Result<std::filesystem::path> capture_file_path() {
  auto directory = platform::temporary_directory();
  if (!directory) return directory.error();
  return *directory / kCaptureFileName;
}

namespace {

// After a failed capture: is screen-capture access the reason, even once asked for?
bool access_still_missing() {
  platform::System& system = platform::system();
  // Access already granted means the failure had another cause, so the permission request is
  // skipped.
  if (system.preflight_screen_capture_access()) return false;
  (void)system.request_screen_capture_access();
  return !system.preflight_screen_capture_access();
}

}  // namespace

std::string lossy_text(const std::filesystem::path& path) { return shell::replace_invalid_utf8(path.native()); }

void capture_screenshot_macos(const shell::App& app) {
  const auto file = capture_file_path();
  if (!file) {
    debug_line("no temporary directory for the capture: " + file.error().message);
    return;
  }
  const std::filesystem::path& path = *file;
  const std::string path_text = lossy_text(path);

  std::error_code ignored;
  // The error is ignored because a missing file is the usual case.
  std::filesystem::remove(path, ignored);

  debug_line("launching screencapture -i -o -x -> " + path_text);
  const std::stop_token quitting = app.runtime().stop_token();
  auto outcome = process::run_and_wait(platform::kCaptureTool, {"-i", "-o", "-x", path.native()}, quitting);

  // This is checked before the outcome, because a tool that was stopped still returns a status
  // that must not be reported as a failure.
  if (quitting.stop_requested()) {
    debug_line("screencapture stopped: the program is quitting");
    return;
  }
  if (!outcome) {
    debug_line("failed to execute screencapture: " + outcome.error().message);
    return;
  }
  if (!outcome->success()) {
    debug_line("screencapture exited with status: " + outcome->describe());
    show_main_window(app);
    if (access_still_missing()) app.emit(kCaptureFailed, kScreenRecordingPermission);
    return;
  }
  std::error_code error;
  // A failed existence check counts as no file, which is handled as a cancel.
  if (!std::filesystem::exists(path, error)) {
    debug_line("screencapture exited 0 but no file was written (cancelled)");
    return;
  }
  show_main_window(app);
  app.emit(kScreenshotCaptured, path_text);
}

}  // namespace quillory_app
