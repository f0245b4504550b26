#pragma once
// The command-line tools the program starts, found through the search path.

namespace platform {

// Interactive capture into a file: "-i" selection, "-o" no shadow, "-x" no sound, then the file.
inline constexpr const char* kCaptureTool = "screencapture";
// Hands a link to the desktop's default handler.
inline constexpr const char* kOpenerTool = "xdg-open";

}  // namespace platform
