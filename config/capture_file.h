#pragma once
// The capture file: written by the capture routine into the user's temporary directory, and the one
// file the page's file-system scope lets it read. Both take its name from here.

namespace quillory_app {

inline constexpr const char* kCaptureFileName = "quillory_last_capture.png";

}  // namespace quillory_app
