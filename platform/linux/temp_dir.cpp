/*
 * Chooses where temporary files go: the TMPDIR variable when it is set and not empty, otherwise
 * shell::private_directory("quillory/tmp").
 */
#include "platform/temp_dir.h"

#include <cstdlib>

#include "shell/private_dir.h"

namespace platform {

shell::Result<std::filesystem::path> temporary_directory() {
  const char* tmpdir = std::getenv("TMPDIR");
  if (tmpdir != nullptr && *tmpdir != '\0') return std::filesystem::path(tmpdir);
  return shell::private_directory("quillory/tmp");
}

}  // namespace platform
