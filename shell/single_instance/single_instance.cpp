#include "shell/single_instance/single_instance.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "shell/descriptor.h"
#include "shell/private_dir.h"

namespace shell::single_instance {
namespace {

constexpr std::string_view kMagic = "QLI1";
constexpr char kAck = 'A';
// Each connection has this long from its acceptance to send its whole launch; a launch sends it
// in one go, so only a stalled or trickling client runs out of time, and others are served
// meanwhile.
constexpr auto kClientDeadline = std::chrono::seconds(3);
// Connections read at once; more wait in the backlog until one of these ends.
constexpr std::size_t kMaxClients = 32;
constexpr int kBacklog = 64;
constexpr int kAckTimeoutMs = 10000;
// How long a launch waits while another one takes or leaves the socket's place.
constexpr auto kPlaceLockWait = std::chrono::seconds(10);
constexpr auto kPlaceLockWaitAtStop = std::chrono::seconds(1);

void put_u32(std::string& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>((v >> shift) & 0xff));
}

// Reads a 32-bit number at `pos`; nothing when the bytes are not there yet.
std::optional<std::uint32_t> get_u32(std::string_view in, std::size_t& pos) {
  if (in.size() - pos < 4) return std::nullopt;
  std::uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>(in[pos + i]);
  pos += 4;
  return v;
}

sockaddr_un address_of(const std::filesystem::path& path) {
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
  return addr;
}

bool wait_readable(int fd, int timeout_ms) {
  pollfd p{fd, POLLIN, 0};
  return ::poll(&p, 1, timeout_ms) == 1;
}

bool peer_is_same_user(int fd) {
  ucred cred{};
  socklen_t len = sizeof cred;
  return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) == 0 && cred.uid == ::getuid();
}

bool send_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// The lock file beside the socket. Whoever decides to take the socket's place, and the running
// instance when it leaves it, holds it, so that two first launches never both listen and none
// removes another's live socket. The system drops it with its holder, also a killed one.
class PlaceLock {
 public:
  static Result<PlaceLock> take(const std::filesystem::path& socket_path, std::chrono::milliseconds patience) {
    const std::string path = socket_path.string() + ".lock";
    PlaceLock lock(Descriptor(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600)));
    if (lock.fd_.get() < 0) return fail(system_error("cannot open " + path));
    const auto deadline = std::chrono::steady_clock::now() + patience;
    while (::flock(lock.fd_.get(), LOCK_EX | LOCK_NB) != 0) {
      if (errno != EWOULDBLOCK && errno != EINTR) return fail(system_error("cannot lock " + path));
      if (std::chrono::steady_clock::now() >= deadline) return fail("another launch keeps holding " + path);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return lock;
  }

  void release() { fd_ = Descriptor(); }

 private:
  explicit PlaceLock(Descriptor fd) : fd_(std::move(fd)) {}
  Descriptor fd_;
};

// A connection to the instance listening at `path`, or nothing when none listens there.
std::optional<Descriptor> connect_to(const std::filesystem::path& path) {
  Descriptor fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (fd.get() < 0) return std::nullopt;
  const sockaddr_un addr = address_of(path);
  if (::connect(fd.get(), reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) return std::nullopt;
  return fd;
}

// Sends this launch over a connection to the running instance and waits for its acknowledgement.
Result<void> hand_over(Descriptor connection, const std::string& message) {
  const int fd = connection.get();
  char ack = 0;
  const bool acknowledged = send_all(fd, message) && wait_readable(fd, kAckTimeoutMs) && ::recv(fd, &ack, 1, 0) == 1 &&
                            ack == kAck;
  if (!acknowledged) return fail("the running instance did not acknowledge this launch");
  return {};
}

Result<Descriptor> listen_at(const std::filesystem::path& path) {
  Descriptor fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (fd.get() < 0) return fail(system_error("socket"));
  const sockaddr_un addr = address_of(path);
  if (::bind(fd.get(), reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd.get(), kBacklog) != 0) {
    return fail(system_error("cannot listen at " + path.string()));
  }
  return fd;
}

}  // namespace

Result<std::filesystem::path> instance_directory() { return private_directory("quillory"); }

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
  if (pos != in.size()) return fail("launch message has trailing bytes");
  return std::optional<Launch>(std::move(launch));
}

// ---- the running instance's listener ----

struct InstanceListener::Impl {
  // One later launch being read.
  struct Client {
    Descriptor fd;
    std::string bytes;
    std::chrono::steady_clock::time_point deadline;
  };

  Descriptor fd;
  int wake[2] = {-1, -1};
  std::filesystem::path path;
  LaunchHandler handler;
  std::thread thread;

  // Every connection is read as its bytes arrive, each within its own deadline, so a client
  // that stalls holds up nobody else.
  void serve() {
    std::vector<Client> clients;
    for (;;) {
      const auto now = std::chrono::steady_clock::now();
      std::erase_if(clients, [&](const Client& c) { return c.deadline <= now; });

      std::vector<pollfd> fds{{wake[0], POLLIN, 0}, {fd.get(), static_cast<short>(clients.size() < kMaxClients ? POLLIN : 0), 0}};
      int timeout_ms = -1;
      for (const Client& c : clients) {
        fds.push_back({c.fd.get(), POLLIN, 0});
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(c.deadline - now).count();
        timeout_ms = timeout_ms < 0 ? static_cast<int>(left) : std::min(timeout_ms, static_cast<int>(left));
      }
      if (::poll(fds.data(), fds.size(), timeout_ms) < 0) {
        if (errno == EINTR) continue;
        break;
      }
      if (fds[0].revents != 0) break;

      const std::size_t polled = clients.size();
      std::vector<bool> done(polled, false);
      for (std::size_t i = 0; i < polled; ++i) {
        if (fds[i + 2].revents != 0) done[i] = !read_from(clients[i]);
      }
      for (std::size_t i = polled; i-- > 0;) {
        if (!done[i]) continue;
        clients.erase(clients.begin() + static_cast<std::ptrdiff_t>(i));
      }
      if ((fds[1].revents & POLLIN) != 0) accept_client(clients);
    }
  }

  void accept_client(std::vector<Client>& clients) const {
    Descriptor peer(::accept4(fd.get(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
    if (peer.get() < 0 || !peer_is_same_user(peer.get())) return;
    clients.push_back({std::move(peer), {}, std::chrono::steady_clock::now() + kClientDeadline});
  }

  // Takes what the client has sent; false once it is finished with (its launch handed on and
  // acknowledged, or refused, or the connection ended first).
  bool read_from(Client& client) const {
    char buffer[4096];
    bool ended = false;
    for (;;) {
      const ssize_t n = ::recv(client.fd.get(), buffer, sizeof buffer, 0);
      if (n > 0) {
        client.bytes.append(buffer, static_cast<std::size_t>(n));
        if (client.bytes.size() > kMaxLaunchBytes) return false;
      } else if (n < 0 && errno == EINTR) {
        continue;
      } else {
        ended = n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK);
        break;
      }
    }
    auto decoded = decode_launch(client.bytes);
    if (!decoded) return false;
    if (!*decoded) return !ended;
    handler(std::move((*decoded)->arguments), std::move((*decoded)->cwd));
    (void)::send(client.fd.get(), &kAck, 1, MSG_NOSIGNAL | MSG_DONTWAIT);
    return false;
  }
};

InstanceListener::InstanceListener(Descriptor fd, std::filesystem::path path, LaunchHandler handler)
    : impl_(std::make_unique<Impl>()) {
  impl_->fd = std::move(fd);
  impl_->path = std::move(path);
  impl_->handler = std::move(handler);
  if (::pipe2(impl_->wake, O_CLOEXEC) != 0) impl_->wake[0] = impl_->wake[1] = -1;
  impl_->thread = std::thread([impl = impl_.get()] { impl->serve(); });
}

InstanceListener::~InstanceListener() { stop(); }

void InstanceListener::stop() {
  if (!impl_->thread.joinable()) return;
  (void)!::write(impl_->wake[1], "x", 1);
  impl_->thread.join();
  // Under the place lock, so that a launch that is taking the place meanwhile keeps its socket.
  if (auto lock = PlaceLock::take(impl_->path, kPlaceLockWaitAtStop)) ::unlink(impl_->path.c_str());
  impl_->fd = Descriptor();
  ::close(impl_->wake[0]);
  ::close(impl_->wake[1]);
}

Result<std::unique_ptr<InstanceListener>> InstanceGuard::acquire(const std::filesystem::path& path,
                                                                 const std::vector<std::string>& arguments,
                                                                 const std::string& cwd, LaunchHandler handler) {
  if (path.native().size() >= sizeof(sockaddr_un{}.sun_path)) return fail("socket path too long: " + path.string());
  const std::string message = encode_launch(arguments, cwd);
  if (message.size() > kMaxLaunchBytes) return fail("the launch arguments are too long to hand over");
  auto lock = PlaceLock::take(path, kPlaceLockWait);
  if (!lock) return lock.error();
  if (auto running = connect_to(path)) {
    lock->release();
    if (auto handed = hand_over(std::move(*running), message); !handed) return handed.error();
    return std::unique_ptr<InstanceListener>();
  }
  // Nobody listens: what is there is the socket of a killed instance, or nothing.
  ::unlink(path.c_str());
  auto fd = listen_at(path);
  if (!fd) return fd.error();
  return std::unique_ptr<InstanceListener>(new InstanceListener(std::move(*fd), path, std::move(handler)));
}

}  // namespace shell::single_instance
