#include "shell/core/service_commands.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "shell/descriptor.h"
#include "shell/invocation.h"
#include "shell/process.h"

namespace shell {

namespace {

constexpr const char* kReadFile = "plugin:fs|read_file";
constexpr const char* kOpenUrl = "plugin:opener|open_url";

// Opens without following a final link (the authority has resolved any link, so one found here
// was put in place after the check) and without blocking on a pipe put in the file's place.
Result<std::vector<unsigned char>> read_whole_file(const std::filesystem::path& path) {
  auto failure = [&](const char* reason) { return fail("failed to read file " + path.string() + ": " + reason); };
  const Descriptor file(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (file.get() < 0) return failure(std::strerror(errno));
  struct stat info {};
  if (::fstat(file.get(), &info) != 0) return failure(std::strerror(errno));
  if (!S_ISREG(info.st_mode)) return failure("not a regular file");

  std::vector<unsigned char> bytes;
  unsigned char buffer[64 * 1024];
  for (;;) {
    const ssize_t n = ::read(file.get(), buffer, sizeof buffer);
    if (n == 0) return bytes;
    if (n < 0) {
      if (errno == EINTR) continue;
      return failure(std::strerror(errno));
    }
    bytes.insert(bytes.end(), buffer, buffer + n);
  }
}

}  // namespace

Result<nlohmann::json> fs_read_file(const Authority& authority, const nlohmann::json& args) {
  auto path = argument<std::string>(args, kReadFile, "path");
  if (!path) return path.error();
  auto admitted = authority.admit_path(*path);
  if (!admitted) return admitted.error();
  auto bytes = read_whole_file(*admitted);
  if (!bytes) return bytes.error();
  return nlohmann::json(std::move(*bytes));
}

Result<nlohmann::json> opener_open_url(const Authority& authority, const nlohmann::json& args) {
  auto url = argument<std::string>(args, kOpenUrl, "url");
  if (!url) return url.error();
  if (args.contains("with") && !args["with"].is_null() && !args["with"].is_string())
    return detail::type_mismatch(kOpenUrl, "with", "string", args["with"]);
  auto admitted = authority.admit_url(*url);
  if (!admitted) return admitted.error();

  // The link is one argument, untouched by any shell.
  if (auto started = spawn_detached("xdg-open", {*url}); !started) {
    return fail("failed to open url: " + started.error().message);
  }
  return nlohmann::json(nullptr);
}

}  // namespace shell
