#include "src/capture.h"

#include <system_error>

#include "platform/system.h"
#include "platform/temp_dir.h"
#include "platform/tools.h"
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

// A byte that may start a sequence: the sequence's length and the range allowed for its second
// byte (later bytes are always 80..BF). Length 0: the byte starts no sequence.
struct LeadByte {
  std::size_t length;
  unsigned char low, high;
};

LeadByte lead_byte(unsigned char b) {
  if (b < 0x80) return {1, 0, 0};
  if (b >= 0xC2 && b <= 0xDF) return {2, 0x80, 0xBF};
  if (b == 0xE0) return {3, 0xA0, 0xBF};
  if (b == 0xED) return {3, 0x80, 0x9F};
  if (b >= 0xE1 && b <= 0xEF) return {3, 0x80, 0xBF};
  if (b == 0xF0) return {4, 0x90, 0xBF};
  if (b >= 0xF1 && b <= 0xF3) return {4, 0x80, 0xBF};
  if (b == 0xF4) return {4, 0x80, 0x8F};
  return {0, 0, 0};
}

constexpr const char* kReplacementCharacter = "\xEF\xBF\xBD";

// After a failed capture: is screen-capture access the reason, even once asked for?
bool access_still_missing() {
  platform::System& system = platform::system();
  if (system.preflight_screen_capture_access()) return false;
  (void)system.request_screen_capture_access();
  return !system.preflight_screen_capture_access();
}

}  // namespace

// One U+FFFD for each maximal ill-formed part, as Unicode recommends: a truncated sequence is
// one replacement, not one per byte.
std::string lossy_text(const std::filesystem::path& path) {
  const std::string& bytes = path.native();
  std::string text;
  text.reserve(bytes.size());
  std::size_t i = 0;
  while (i < bytes.size()) {
    const LeadByte lead = lead_byte(static_cast<unsigned char>(bytes[i]));
    if (lead.length == 0) {
      text += kReplacementCharacter;
      ++i;
      continue;
    }
    std::size_t n = 1;
    while (n < lead.length && i + n < bytes.size()) {
      const auto next = static_cast<unsigned char>(bytes[i + n]);
      const unsigned char low = n == 1 ? lead.low : 0x80, high = n == 1 ? lead.high : 0xBF;
      if (next < low || next > high) break;
      ++n;
    }
    if (n == lead.length) {
      text.append(bytes, i, n);
    } else {
      text += kReplacementCharacter;
    }
    i += n;
  }
  return text;
}

void capture_screenshot_macos(const shell::App& app) {
  const auto file = capture_file_path();
  if (!file) {
    debug_line("no temporary directory for the capture: " + file.error().message);
    return;
  }
  const std::filesystem::path& path = *file;
  const std::string path_text = lossy_text(path);

  std::error_code ignored;
  std::filesystem::remove(path, ignored);

  debug_line("launching screencapture -i -o -x -> " + path_text);
  const std::stop_token quitting = app.runtime().stop_token();
  auto outcome = process::run_and_wait(platform::kCaptureTool, {"-i", "-o", "-x", path.native()}, quitting);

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
  if (!std::filesystem::exists(path, error)) {
    debug_line("screencapture exited 0 but no file was written (cancelled)");
    return;
  }
  show_main_window(app);
  app.emit(kScreenshotCaptured, path_text);
}

}  // namespace quillory_app
