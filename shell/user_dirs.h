#pragma once
// The user's base folders by the XDG base-directory rules. A variable counts only when it holds
// an absolute path: a relative one is invalid there and ignored as if unset, so that nothing of
// the user's lands below whatever folder the program was started in.

#include <filesystem>
#include <optional>

#include "shell/result.h"

namespace shell {

// $XDG_RUNTIME_DIR; none when it is unset or not absolute.
std::optional<std::filesystem::path> user_runtime_dir();
// $XDG_CACHE_HOME, else ".cache" in the user's home.
Result<std::filesystem::path> user_cache_dir();
// $XDG_DATA_HOME, else ".local/share" in the user's home.
Result<std::filesystem::path> user_data_dir();

}  // namespace shell
