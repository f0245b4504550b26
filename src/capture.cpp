#include "src/capture.h"

#include <glib.h>

#include <system_error>

#include "platform/system.h"
#include "platform/temp_dir.h"
#include "platform/tools.h"
#include "src/diagnostics.h"
#include "src/process.h"
#include "src/window.h"

namespace quillory_app {

std::filesystem::path capture_file_path() { return platform::temporary_directory() / kCaptureFileName; }

std::string lossy_text(const std::filesystem::path& path) {
  const std::string& bytes = path.native();
  gchar* valid = g_utf8_make_valid(bytes.data(), static_cast<gssize>(bytes.size()));
  std::string text(valid);
  g_free(valid);
  return text;
}

namespace {

// After a failed capture: is screen-capture access the reason, even once asked for?
bool access_still_missing() {
  platform::System& system = platform::system();
  if (system.preflight_screen_capture_access()) return false;
  (void)system.request_screen_capture_access();
  return !system.preflight_screen_capture_access();
}

}  // namespace

void capture_screenshot_macos(const shell::App& app) {
  const std::filesystem::path path = capture_file_path();
  const std::string path_text = lossy_text(path);

  std::error_code ignored;
  std::filesystem::remove(path, ignored);

  debug_line("launching screencapture -i -o -x -> " + path_text);
  auto outcome = process::run_and_wait(platform::kCaptureTool, {"-i", "-o", "-x", path.native()});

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
  if (!std::filesystem::exists(path, error)) {
    debug_line("screencapture exited 0 but no file was written (cancelled)");
    return;
  }
  show_main_window(app);
  app.emit(kScreenshotCaptured, path_text);
}

}  // namespace quillory_app
