/*
 * Finds the user's runtime, cache and data folders from the XDG variables. Cache and data fall
 * back to folders under the home, taken from HOME or else from the user database. The runtime
 * folder has no fallback.
 */
#include "shell/user_dirs.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace shell {
namespace {

namespace fs = std::filesystem;

std::optional<fs::path> absolute_variable(const char* name) {
  const char* value = std::getenv(name);
  // Unset, empty and relative values are all treated as not set.
  if (value == nullptr || value[0] != '/') return std::nullopt;
  return fs::path(value);
}

// $HOME, else the home that the user database names.
Result<fs::path> home_dir() {
  if (auto home = absolute_variable("HOME")) return *home;
  const passwd* user = ::getpwuid(::getuid());
  if (user == nullptr || user->pw_dir == nullptr || user->pw_dir[0] != '/') {
    return fail("no home folder is known for this user: HOME is not an absolute path and the user database names none");
  }
  return fs::path(user->pw_dir);
}

Result<fs::path> base_dir(const char* variable, const fs::path& in_home) {
  if (auto set = absolute_variable(variable)) return *set;
  auto home = home_dir();
  if (!home) return home.error();
  // With XDG_CACHE_HOME unset and HOME=/home/u, the cache folder is /home/u/.cache.
  return *home / in_home;
}

}  // namespace

// No folder is given when the variable is missing or not absolute.
std::optional<fs::path> user_runtime_dir() { return absolute_variable("XDG_RUNTIME_DIR"); }

Result<fs::path> user_cache_dir() { return base_dir("XDG_CACHE_HOME", ".cache"); }

Result<fs::path> user_data_dir() { return base_dir("XDG_DATA_HOME", fs::path(".local") / "share"); }

}  // namespace shell
