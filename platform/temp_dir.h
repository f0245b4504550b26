#pragma once

#include <filesystem>

#include "shell/result.h"

namespace platform {

// The user's temporary directory: TMPDIR when set and not empty, else the per-user temporary
// directory of the system. This desktop has none of its own, so it is a private folder of the
// user's ("quillory/tmp" in the user's private folder), never the shared /tmp, where another user
// could plant a file or a directory of the same name. An error when no such folder can be had.
shell::Result<std::filesystem::path> temporary_directory();

}  // namespace platform
