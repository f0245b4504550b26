/*
 * Builds the whole line first, then writes it with one fwrite and flushes it at once.
 */
#include "src/diagnostics.h"

#include <cstdio>
#include <string>

namespace quillory_app {

void debug_line(std::string_view text) {
  std::string line = "DEBUG: ";
  line.append(text);
  line.push_back('\n');
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fflush(stdout);
}

}  // namespace quillory_app
