/*
 * Keeps one running instance per user through a Unix socket in a private directory. A launch first
 * connects and sends its arguments and working directory, encoded after a magic prefix as
 * big-endian length-prefixed fields, then waits for a one-byte acknowledgement. When nobody
 * answers, it removes the socket file, binds and listens itself. The listener's thread takes one
 * peer at a time, checks that it is the same user, decodes its launch, calls the handler on that
 * thread and then acknowledges. Stopping writes to a wake pipe so the thread's poll returns, then
 * joins the thread and removes the socket file.
 */
#include "shell/gtk/single_instance.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <thread>

namespace shell::gtk {
namespace {

constexpr std::string_view kMagic = "QLI1";
constexpr char kAck = 'A';
constexpr int kReadTimeoutMs = 2000;  // a half-sent message must not block later launches
// The listener acknowledges only after its handler has returned, so this also bounds how long the
// handler may take.
constexpr int kAckTimeoutMs = 10000;

std::string system_error(std::string_view what) { return std::string(what) + ": " + std::strerror(errno); }

// Big-endian: 0x01020304 is written as the bytes 01 02 03 04.
void put_u32(std::string& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>((v >> shift) & 0xff));
}

// Reads a 32-bit number at `pos`; nothing when the bytes are not there yet.
std::optional<std::uint32_t> get_u32(std::string_view in, std::size_t& pos) {
  // Callers keep pos at most in.size(), so the subtraction cannot wrap.
  if (in.size() - pos < 4) return std::nullopt;
  std::uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>(in[pos + i]);
  pos += 4;
  return v;
}

// lstat rather than stat, so a symlink at the path is rejected instead of followed. The directory
// must belong to this user, and any group or other permission bits are removed.
Result<void> ensure_private_directory(const std::filesystem::path& dir) {
  if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return fail(system_error("cannot create " + dir.string()));
  struct stat info {};
  if (::lstat(dir.c_str(), &info) != 0) return fail(system_error("cannot inspect " + dir.string()));
  if (!S_ISDIR(info.st_mode)) return fail(dir.string() + " is not a directory");
  if (info.st_uid != ::getuid()) return fail(dir.string() + " belongs to another user");
  if ((info.st_mode & 077) != 0 && ::chmod(dir.c_str(), 0700) != 0) {
    return fail(system_error("cannot make " + dir.string() + " private"));
  }
  return {};
}

sockaddr_un address_of(const std::filesystem::path& path) {
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  // The zeroed address keeps the last byte a terminator; acquire has already refused paths that
  // would not fit.
  std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
  return addr;
}

bool wait_readable(int fd, int timeout_ms) {
  pollfd p{fd, POLLIN, 0};
  // True only when the one descriptor is ready; a timeout or a poll error gives false. A hang-up
  // also counts as ready, and the recv that follows then reports the early end.
  return ::poll(&p, 1, timeout_ms) == 1;
}

// Reads one launch from a connected peer, within the read timeout and the size bound.
Result<Launch> read_launch(int fd) {
  std::string bytes;
  char buffer[4096];
  for (;;) {
    // Decoding runs before each read, so an oversized or malformed message fails as soon as its
    // bytes show it, and a complete one returns without waiting for more.
    auto decoded = decode_launch(bytes);
    if (!decoded) return decoded.error();
    if (*decoded) return std::move(**decoded);
    if (!wait_readable(fd, kReadTimeoutMs)) return fail("launch message timed out");
    const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
    if (n <= 0) return fail("launch message ended early");
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
}

bool peer_is_same_user(int fd) {
  ucred cred{};
  socklen_t len = sizeof cred;
  // SO_PEERCRED gives the credentials of the process that connected.
  return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) == 0 && cred.uid == ::getuid();
}

bool send_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    // MSG_NOSIGNAL turns a peer that has gone into a failed send instead of SIGPIPE; the loop
    // covers partial sends.
    const ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

enum class Connect { HandedOver, NobodyListens };

// Hands this launch to a listening instance, if one listens at `path`.
Result<Connect> hand_over(const std::filesystem::path& path, const std::string& message) {
  // Any connect failure, whether no file or a stale socket nobody accepts on, counts as nobody
  // listening.
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return fail(system_error("socket"));
  const sockaddr_un addr = address_of(path);
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) {
    ::close(fd);
    return Connect::NobodyListens;
  }
  char ack = 0;
  // Handed over only when every byte went out and the ack byte arrived in time. Otherwise the
  // launch fails rather than going on to listen itself.
  const bool acknowledged = send_all(fd, message) && wait_readable(fd, kAckTimeoutMs) && ::recv(fd, &ack, 1, 0) == 1 &&
                            ack == kAck;
  ::close(fd);
  if (!acknowledged) return fail("the running instance did not acknowledge this launch");
  return Connect::HandedOver;
}

Result<int> listen_at(const std::filesystem::path& path) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return fail(system_error("socket"));
  const sockaddr_un addr = address_of(path);
  if (::bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 8) != 0) {
    // errno is kept across close so the message reports the bind or listen error.
    const int saved = errno;
    ::close(fd);
    errno = saved;
    return fail(system_error("cannot listen at " + path.string()));
  }
  return fd;
}

}  // namespace

Result<std::filesystem::path> instance_directory() {
  std::filesystem::path dir;
  // XDG_RUNTIME_DIR is used only when it is an absolute path; otherwise a per-uid directory under
  // /tmp.
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime != nullptr && runtime[0] == '/') {
    dir = std::filesystem::path(runtime) / "quillory";
  } else {
    dir = "/tmp/quillory-" + std::to_string(::getuid());
  }
  if (auto ok = ensure_private_directory(dir); !ok) return ok.error();
  return dir;
}

// Arguments {"a"} with cwd "/" give "QLI1", 00000001, 00000001 'a', 00000001 '/': 4 + 4 + 5 + 5 =
// 18 bytes.
std::string encode_launch(const std::vector<std::string>& arguments, const std::string& cwd) {
  std::string out(kMagic);
  put_u32(out, static_cast<std::uint32_t>(arguments.size()));
  for (const auto& a : arguments) {
    put_u32(out, static_cast<std::uint32_t>(a.size()));
    out += a;
  }
  put_u32(out, static_cast<std::uint32_t>(cwd.size()));
  out += cwd;
  return out;
}

// An error for a malformed message, an empty optional while bytes are still missing, a launch once
// complete. Only the received part of the magic is compared, so "QL" is incomplete while "QX"
// fails at once.
Result<std::optional<Launch>> decode_launch(std::string_view in) {
  if (in.size() > kMaxLaunchBytes) return fail("launch message too large");
  const std::size_t magic = std::min(in.size(), kMagic.size());
  if (in.substr(0, magic) != kMagic.substr(0, magic)) return fail("not a launch message");
  std::size_t pos = kMagic.size();
  if (in.size() < pos) return std::optional<Launch>();

  // Every field must fit in what the bound allows, so a forged count fails at once.
  auto text = [&](std::string& out) -> Result<bool> {
    auto len = get_u32(in, pos);
    if (!len) return false;
    if (*len > kMaxLaunchBytes) return fail("launch message too large");
    if (in.size() - pos < *len) return false;
    out.assign(in.substr(pos, *len));
    pos += *len;
    return true;
  };
  auto count = get_u32(in, pos);
  if (!count) return std::optional<Launch>();
  // Each argument takes at least four bytes, so a larger count cannot fit within the bound.
  if (*count > kMaxLaunchBytes / 4) return fail("launch message too large");
  Launch launch;
  for (std::uint32_t i = 0; i < *count; ++i) {
    std::string arg;
    auto got = text(arg);
    if (!got) return got.error();
    if (!*got) return std::optional<Launch>();
    launch.arguments.push_back(std::move(arg));
  }
  auto got = text(launch.cwd);
  if (!got) return got.error();
  if (!*got) return std::optional<Launch>();
  // A complete message must end exactly at the cwd field.
  if (pos != in.size()) return fail("launch message has trailing bytes");
  return std::optional<Launch>(std::move(launch));
}

// ---- the running instance's listener ----

struct InstanceListener::Impl {
  int fd = -1;
  // Read end and write end of a pipe; a byte written by stop wakes the poll in serve.
  int wake[2] = {-1, -1};
  std::filesystem::path path;
  LaunchHandler handler;
  std::thread thread;

  void serve() {
    for (;;) {
      pollfd fds[2] = {{fd, POLLIN, 0}, {wake[0], POLLIN, 0}};
      if (::poll(fds, 2, -1) < 0) {
        // An interrupted poll is retried; any other poll error ends the thread.
        if (errno == EINTR) continue;
        return;
      }
      // The wake pipe is checked before accepting, so a stop ends the loop even with peers
      // waiting.
      if (fds[1].revents != 0) return;
      const int peer = ::accept4(fd, nullptr, nullptr, SOCK_CLOEXEC);
      if (peer < 0) continue;
      // One launch after another: the next connection waits in the backlog.
      if (peer_is_same_user(peer)) {
        if (auto launch = read_launch(peer)) {
          // The handler runs on the listener thread. A peer of another user, or one whose launch
          // fails to decode, is closed without the ack, which the sender reports as a failure.
          handler(std::move(launch->arguments), std::move(launch->cwd));
          (void)send_all(peer, std::string_view(&kAck, 1));
        }
      }
      ::close(peer);
    }
  }
};

InstanceListener::InstanceListener(int fd, std::filesystem::path path, LaunchHandler handler)
    : impl_(std::make_unique<Impl>()) {
  impl_->fd = fd;
  impl_->path = std::move(path);
  impl_->handler = std::move(handler);
  if (::pipe2(impl_->wake, O_CLOEXEC) != 0) impl_->wake[0] = impl_->wake[1] = -1;
  // The thread holds the Impl by pointer; the unique_ptr keeps it at one address while the
  // listener lives.
  impl_->thread = std::thread([impl = impl_.get()] { impl->serve(); });
}

InstanceListener::~InstanceListener() { stop(); }

void InstanceListener::stop() {
  // After the first stop the thread is no longer joinable, so the destructor's later call does
  // nothing.
  if (!impl_->thread.joinable()) return;
  (void)!::write(impl_->wake[1], "x", 1);
  impl_->thread.join();
  ::close(impl_->fd);
  ::close(impl_->wake[0]);
  ::close(impl_->wake[1]);
  ::unlink(impl_->path.c_str());
}

// An empty pointer means the launch was handed to the running instance; a listener means this
// process is now the one that listens.
Result<std::unique_ptr<InstanceListener>> InstanceGuard::acquire(const std::filesystem::path& path,
                                                                 const std::vector<std::string>& arguments,
                                                                 const std::string& cwd, LaunchHandler handler) {
  // The path and its terminator must fit in sun_path.
  if (path.native().size() >= sizeof(sockaddr_un{}.sun_path)) return fail("socket path too long: " + path.string());
  const std::string message = encode_launch(arguments, cwd);
  if (message.size() > kMaxLaunchBytes) return fail("the launch arguments are too long to hand over");
  // Two tries: a stale socket of a killed instance is removed, and a race with another first
  // launch is settled by whoever binds.
  for (int attempt = 0;; ++attempt) {
    auto connected = hand_over(path, message);
    if (!connected) return connected.error();
    if (*connected == Connect::HandedOver) return std::unique_ptr<InstanceListener>();
    ::unlink(path.c_str());
    auto fd = listen_at(path);
    if (fd) return std::unique_ptr<InstanceListener>(new InstanceListener(*fd, path, std::move(handler)));
    // Attempt 0: connect fails, another first launch binds in between, and bind fails here.
    // Attempt 1 then connects and hands over to it. A second bind failure is returned.
    if (attempt == 1) return fd.error();
  }
}

}  // namespace shell::gtk
