#pragma once
// Folders only the user can enter, for what other users must neither read nor plant: the
// single-instance socket, temporary files.

#include <filesystem>

#include "shell/result.h"

namespace shell {

// `relative` (one or more names) under the user's private base: $XDG_RUNTIME_DIR when it is the
// user's own and closed to others, else the user's cache folder. Each level is created 0700 when
// missing, closed to others when it is open, and refused when it is a link, not a directory or
// another user's.
Result<std::filesystem::path> private_directory(const std::filesystem::path& relative);

}  // namespace shell
