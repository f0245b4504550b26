#pragma once
// One interactive screen capture into the capture file, and its report to the page.

#include <filesystem>
#include <string>

#include "config/capture_file.h"
#include "shell/app.h"
#include "shell/result.h"

namespace quillory_app {

inline constexpr const char* kScreenshotCaptured = "screenshot-captured";
inline constexpr const char* kCaptureFailed = "capture-failed";
inline constexpr const char* kScreenRecordingPermission = "SCREEN_RECORDING_PERMISSION";

// The capture file in the user's temporary directory, computed afresh on every call; an error
// when there is no temporary directory to be had.
shell::Result<std::filesystem::path> capture_file_path();

// The path as text, every invalid UTF-8 sequence replaced by U+FFFD.
std::string lossy_text(const std::filesystem::path& path);

// Runs the capture tool, waits for the user, and reports the outcome. Runs on the blocking pool.
void capture_screenshot_macos(const shell::App& app);

}  // namespace quillory_app
