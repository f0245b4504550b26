#pragma once
// One running instance per user, over a Unix-domain socket in a directory only the user can enter.
// The first launch listens; a later launch sends its arguments and working directory, waits for
// the acknowledgement and ends.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/descriptor.h"
#include "shell/result.h"

namespace shell::single_instance {

// Every later launch, in the order they connect; called on the listener's thread.
using LaunchHandler = std::function<void(std::vector<std::string> arguments, std::string cwd)>;

// The per-user directory for the socket: "quillory" in the user's private folder (see
// private_directory).
Result<std::filesystem::path> instance_directory();

class InstanceListener {
 public:
  ~InstanceListener();
  InstanceListener(const InstanceListener&) = delete;
  InstanceListener& operator=(const InstanceListener&) = delete;

  // Stops listening and removes the socket.
  void stop();

 private:
  friend class InstanceGuard;
  InstanceListener(Descriptor fd, std::filesystem::path path, LaunchHandler handler);
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

class InstanceGuard {
 public:
  // Either the listener of the running instance (this launch is the first) or nothing, when the
  // launch was handed to the running instance and acknowledged.
  static Result<std::unique_ptr<InstanceListener>> acquire(const std::filesystem::path& socket_path,
                                                           const std::vector<std::string>& arguments,
                                                           const std::string& cwd, LaunchHandler handler);
};

// The wire form of one launch: "QLI1", the argument count, each argument, then the working
// directory, every count and length a 32-bit big-endian number.
std::string encode_launch(const std::vector<std::string>& arguments, const std::string& cwd);
struct Launch {
  std::vector<std::string> arguments;
  std::string cwd;
};
// Nothing until `bytes` holds a whole message; an error when it never can.
Result<std::optional<Launch>> decode_launch(std::string_view bytes);

inline constexpr std::size_t kMaxLaunchBytes = 1 << 20;

}  // namespace shell::single_instance
