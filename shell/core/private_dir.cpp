#include "shell/private_dir.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <string>
#include <system_error>

#include "shell/descriptor.h"
#include "shell/user_dirs.h"

namespace shell {
namespace {

namespace fs = std::filesystem;

Result<Descriptor> open_directory(const fs::path& path) {
  Descriptor fd(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd.get() < 0) return fail(system_error("cannot open " + path.string() + " as a directory"));
  return fd;
}

// A folder below which the private one is made, held open.
struct Base {
  fs::path path;
  Descriptor fd;
};

// The runtime folder counts only when it is what that variable promises: the user's own, closed
// to everyone else.
std::optional<Base> runtime_base() {
  auto runtime = user_runtime_dir();
  if (!runtime) return std::nullopt;
  auto fd = open_directory(*runtime);
  if (!fd) return std::nullopt;
  struct stat info {};
  if (::fstat(fd->get(), &info) != 0 || info.st_uid != ::getuid() || (info.st_mode & 077) != 0) return std::nullopt;
  return Base{std::move(*runtime), std::move(*fd)};
}

// The cache folder lies in the user's home, where others cannot plant anything; it is created
// when missing and must be the user's own.
Result<Base> cache_base() {
  auto folder = user_cache_dir();
  if (!folder) return folder.error();
  std::error_code ignored;
  fs::create_directories(*folder, ignored);
  auto fd = open_directory(*folder);
  if (!fd) return fd.error();
  struct stat info {};
  if (::fstat(fd->get(), &info) != 0) return fail(system_error("cannot inspect " + folder->string()));
  if (info.st_uid != ::getuid()) return fail(folder->string() + " belongs to another user");
  return Base{std::move(*folder), std::move(*fd)};
}

// One level below `parent`, made and checked through the open parent, so that nothing can be
// swapped in between; a link is never followed.
Result<Descriptor> private_level(const Descriptor& parent, const fs::path& name, const fs::path& shown) {
  if (::mkdirat(parent.get(), name.c_str(), 0700) != 0 && errno != EEXIST) {
    return fail(system_error("cannot create " + shown.string()));
  }
  Descriptor fd(::openat(parent.get(), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (fd.get() < 0) return fail(shown.string() + " is not a directory of this user's own");
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0) return fail(system_error("cannot inspect " + shown.string()));
  if (info.st_uid != ::getuid()) return fail(shown.string() + " belongs to another user");
  if ((info.st_mode & 077) != 0 && ::fchmod(fd.get(), 0700) != 0) {
    return fail(system_error("cannot make " + shown.string() + " private"));
  }
  return fd;
}

}  // namespace

Result<fs::path> private_directory(const fs::path& relative) {
  if (relative.empty() || relative.is_absolute()) return fail("not a relative folder name: " + relative.string());
  std::optional<Base> base = runtime_base();
  if (!base) {
    auto cache = cache_base();
    if (!cache) return cache.error();
    base = std::move(*cache);
  }
  fs::path path = base->path;
  Descriptor at = std::move(base->fd);
  for (const fs::path& name : relative) {
    if (name == "." || name == ".." || name.empty()) return fail("not a plain folder name: " + relative.string());
    path /= name;
    auto level = private_level(at, name, path);
    if (!level) return level.error();
    at = std::move(*level);
  }
  return path;
}

}  // namespace shell
