#pragma once
// The program's diagnostics: single "DEBUG: " lines on standard output.

#include <string_view>

namespace quillory_app {

// Writes "DEBUG: " + text as one line, in one piece even when several threads write.
void debug_line(std::string_view text);

}  // namespace quillory_app
