/*
 * Tests for the single-instance handover, in which the first InstanceGuard::acquire on a socket
 * path gets a listener and each later acquire on that path passes its arguments and working
 * directory to the first one's handler and gets a null listener back. Each fixture test gets its
 * own temporary folder and records handed-over launches in a Launches under a mutex. The tests
 * read those records right after the later acquire returns, so they expect a launch to be
 * delivered before its acquire comes back. Other tests cover stale sockets, bad or stalled
 * clients, simultaneous first launches, the message codec and the instance directory's
 * permissions.
 */
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <stop_token>
#include <thread>

#include "shell/single_instance/single_instance.h"
#include "tests/support/eventually.h"

namespace shell::single_instance {
namespace {

namespace fs = std::filesystem;

class TempDir {
 public:
  TempDir() {
    // mkdtemp replaces the trailing XXXXXX in the buffer itself; path_ copies the result before
    // the buffer leaves scope.
    char pattern[] = "/tmp/quillory-instance-XXXXXX";
    path_ = ::mkdtemp(pattern);
  }
  // remove_all deletes a symlink itself rather than what it points to, so the link planted in
  // IsPrivateToTheUser is removed without touching its target.
  ~TempDir() { fs::remove_all(path_); }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// Records the launches the listener hands on.
struct Launches {
  std::mutex lock;
  std::condition_variable arrived;
  std::vector<Launch> seen;

  // The handler captures this, so a Launches must outlive every listener that holds its handler.
  LaunchHandler handler() {
    return [this](std::vector<std::string> args, std::string cwd) {
      // The listener may call this while the test reads seen; the lock keeps the two apart.
      std::lock_guard guard(lock);
      seen.push_back({std::move(args), std::move(cwd)});
      arrived.notify_all();
    };
  }
};

// Opens a bare client connection without acquire, so a test can send any bytes it likes. It uses
// EXPECT because gtest's ASSERT macros only work in functions returning void.
int connect_raw(const fs::path& path) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  // addr is zero-filled and at most size-1 bytes are copied, so sun_path always ends in a zero
  // byte.
  std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
  EXPECT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  return fd;
}

// A folder for the socket, and what the first launch's listener hands on.
class SingleInstance : public ::testing::Test {
 protected:
  // The first launch passes no arguments and records whatever later launches hand over into
  // launches.
  Result<std::unique_ptr<InstanceListener>> listen_first() {
    return InstanceGuard::acquire(socket, {}, "/", launches.handler());
  }

  TempDir dir;
  // This is initialised after dir because members are set up in declaration order.
  const fs::path socket = dir.path() / "app.sock";
  Launches launches;
};

TEST_F(SingleInstance, LaterLaunchesHandOverTheirArgumentsInOrder) {
  auto first = listen_first();
  ASSERT_TRUE(first.ok()) << first.error().message;
  ASSERT_NE(*first, nullptr);

  // The empty string checks that an empty argument arrives as an empty entry in the record.
  for (const std::string link : {"quillory://auth/callback?token=t", "second", ""}) {
    auto later = InstanceGuard::acquire(socket, {link, "--flag"}, "/home/someone", LaunchHandler());
    ASSERT_TRUE(later.ok()) << later.error().message;
    EXPECT_EQ(*later, nullptr) << "a later launch must hand over";
  }
  // No wait on arrived here: each handover is expected to be recorded by the time its acquire
  // returns.
  std::lock_guard guard(launches.lock);
  ASSERT_EQ(launches.seen.size(), 3u);
  EXPECT_EQ(launches.seen[0].arguments, (std::vector<std::string>{"quillory://auth/callback?token=t", "--flag"}));
  EXPECT_EQ(launches.seen[1].arguments.front(), "second");
  EXPECT_EQ(launches.seen[2].arguments.front(), "");
  EXPECT_EQ(launches.seen[2].cwd, "/home/someone");
}

TEST_F(SingleInstance, AStaleSocketOfAKilledInstanceIsTakenOver) {
  {
    // Bound and never listened on: what a killed instance leaves behind.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, socket.c_str(), sizeof addr.sun_path - 1);
    // bind creates the socket file at the path. Closing the descriptor leaves the file behind with
    // nobody accepting on it.
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ::close(fd);
  }
  auto first = listen_first();
  ASSERT_TRUE(first.ok()) << first.error().message;
  EXPECT_NE(*first, nullptr);
  (*first)->stop();
  EXPECT_FALSE(fs::exists(socket)) << "a stopped instance removes its socket";
}

TEST_F(SingleInstance, MalformedAndHalfSentMessagesDoNotStopTheListener) {
  auto first = listen_first();
  ASSERT_TRUE(first.ok());

  // A connection that sends bytes that are not a launch message and then stays open.
  const int garbage = connect_raw(socket);
  ASSERT_GT(::write(garbage, "GET / HTTP/1.0\r\n\r\n", 18), 0);
  const std::string whole = encode_launch({"half"}, "/");
  const int half = connect_raw(socket);
  // With a 40-byte message, for example, only the first 20 bytes go out.
  ASSERT_GT(::write(half, whole.data(), whole.size() / 2), 0);  // and then silence

  // Both bad connections are still open here, so this only succeeds if the listener is not stuck
  // on either of them.
  auto later = InstanceGuard::acquire(socket, {"after"}, "/", LaunchHandler());
  ASSERT_TRUE(later.ok()) << later.error().message;
  EXPECT_EQ(*later, nullptr);
  ::close(garbage);
  ::close(half);
  std::lock_guard guard(launches.lock);
  ASSERT_EQ(launches.seen.size(), 1u);
  EXPECT_EQ(launches.seen[0].arguments, std::vector<std::string>{"after"});
}

TEST_F(SingleInstance, ATricklingClientHoldsUpNoOtherLaunchAndIsDroppedAtItsDeadline) {
  auto first = listen_first();
  ASSERT_TRUE(first.ok());

  // A byte at a time, far below any per-read timeout, of a message it never finishes.
  const std::string whole = encode_launch({std::string(4096, 't')}, "/");
  const int trickler = connect_raw(socket);
  std::atomic<bool> dropped{false};
  std::atomic<std::size_t> sent{0};
  std::jthread trickle([&](std::stop_token stop) {
    for (std::size_t i = 0; i < whole.size() - 1 && !stop.stop_requested(); ++i) {
      // MSG_NOSIGNAL makes a send on a connection the listener has closed return an error instead
      // of raising SIGPIPE in the test process.
      if (::send(trickler, whole.data() + i, 1, MSG_NOSIGNAL) != 1) {
        dropped = true;
        return;
      }
      ++sent;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  });

  // The later launch comes while the trickler is part way through its message.
  ASSERT_TRUE(test_support::eventually([&] { return sent >= 4 || dropped; }));
  auto later = InstanceGuard::acquire(socket, {"quillory://auth/callback?token=t"}, "/", LaunchHandler());
  ASSERT_TRUE(later.ok()) << later.error().message;
  EXPECT_EQ(*later, nullptr);

  EXPECT_TRUE(test_support::eventually([&] { return dropped.load(); }))
      << "the listener must close a connection that overruns its deadline";
  // The thread is stopped and joined before the descriptor is closed, so it never sends on a
  // closed or reused descriptor.
  trickle.request_stop();
  trickle.join();
  ::close(trickler);
  std::lock_guard guard(launches.lock);
  ASSERT_EQ(launches.seen.size(), 1u);
  EXPECT_EQ(launches.seen[0].arguments, std::vector<std::string>{"quillory://auth/callback?token=t"});
}

TEST_F(SingleInstance, FirstLaunchesAtTheSameMomentLeaveExactlyOneListening) {
  constexpr int kRounds = 20;
  constexpr int kLaunches = 8;
  for (int round = 0; round < kRounds; ++round) {
    TempDir round_dir;
    const fs::path round_socket = round_dir.path() / "app.sock";
    Launches round_launches;
    // Declared after round_launches, so the listener is destroyed before the Launches its handler
    // points into.
    std::vector<std::unique_ptr<InstanceListener>> listening(kLaunches);
    std::vector<std::string> errors(kLaunches);
    std::atomic<int> ready{0};
    {
      // A jthread joins when it is destroyed, so leaving this block waits for all eight acquires.
      std::vector<std::jthread> starts;
      for (int i = 0; i < kLaunches; ++i) {
        starts.emplace_back([&, i] {
          ++ready;
          while (ready < kLaunches) std::this_thread::yield();
          auto got = InstanceGuard::acquire(round_socket, {std::to_string(i)}, "/", round_launches.handler());
          if (got) {
            listening[i] = std::move(*got);
          } else {
            errors[i] = got.error().message;
          }
        });
      }
    }
    const auto primaries = std::count_if(listening.begin(), listening.end(), [](const auto& l) { return l != nullptr; });
    ASSERT_EQ(primaries, 1) << "round " << round;
    for (const auto& error : errors) EXPECT_EQ(error, "") << "round " << round;
    {
      std::lock_guard guard(round_launches.lock);
      // With 8 launches, one listens and its handler must record the other 7.
      EXPECT_EQ(round_launches.seen.size(), static_cast<std::size_t>(kLaunches - 1)) << "round " << round;
    }
    // The one listener's socket is still in place.
    auto later = InstanceGuard::acquire(round_socket, {"later"}, "/", LaunchHandler());
    ASSERT_TRUE(later.ok()) << later.error().message;
    EXPECT_EQ(*later, nullptr);
  }
}

TEST(LaunchMessage, DecodesWholeMessagesOnly) {
  const std::string whole = encode_launch({"a", "quillory://x"}, "/w");
  auto decoded = decode_launch(whole);
  ASSERT_TRUE(decoded.ok());
  ASSERT_TRUE(decoded->has_value());
  EXPECT_EQ((*decoded)->arguments, (std::vector<std::string>{"a", "quillory://x"}));
  EXPECT_EQ((*decoded)->cwd, "/w");

  // Every strict prefix, including the empty one, must decode to "not complete yet" rather than to
  // an error.
  for (std::size_t cut = 0; cut < whole.size(); ++cut) {
    auto partial = decode_launch(whole.substr(0, cut));
    ASSERT_TRUE(partial.ok()) << cut;
    EXPECT_FALSE(partial->has_value()) << cut;
  }

  std::string forged_count = "QLI1";
  forged_count += std::string("\xff\xff\xff\xff", 4);
  std::string forged_length = "QLI1";
  forged_length += std::string("\x00\x00\x00\x01\x7f\xff\xff\xff", 8);
  struct Case {
    std::string bytes;
    const char* why;
  } bad[] = {
      {"HTTP", "wrong magic"},
      {forged_count, "a count beyond the bound"},
      {forged_length, "a length beyond the bound"},
      {whole + "x", "trailing bytes"},
      {std::string(kMaxLaunchBytes + 1, 'Q'), "too large"},
  };
  // Unlike the prefixes, each of these must be an error rather than a wait for more bytes.
  for (const auto& c : bad) EXPECT_FALSE(decode_launch(c.bytes).ok()) << c.why;
}

TEST(InstanceDirectory, IsPrivateToTheUser) {
  TempDir dir;
  // The value is copied at once because setenv may overwrite the storage that getenv returned.
  const char* saved = std::getenv("XDG_RUNTIME_DIR");
  const std::string previous = saved ? saved : "";
  ::setenv("XDG_RUNTIME_DIR", dir.path().c_str(), 1);

  auto made = instance_directory();
  ASSERT_TRUE(made.ok()) << made.error().message;
  EXPECT_EQ(*made, dir.path() / "quillory");
  // Masked to the permission bits, the mode must be exactly owner read, write and execute.
  EXPECT_EQ(fs::status(*made).permissions() & fs::perms::all, fs::perms::owner_all);

  // A later call must narrow the widened permissions back to owner-only.
  fs::permissions(*made, fs::perms::all);  // someone opened it up
  ASSERT_TRUE(instance_directory().ok());
  EXPECT_EQ(fs::status(*made).permissions() & fs::perms::all, fs::perms::owner_all);

  fs::remove(*made);
  fs::create_directory_symlink("/tmp", *made);  // a planted link is never followed
  EXPECT_FALSE(instance_directory().ok());

  // Restores the variable so later tests see the environment as it was.
  if (saved) {
    ::setenv("XDG_RUNTIME_DIR", previous.c_str(), 1);
  } else {
    ::unsetenv("XDG_RUNTIME_DIR");
  }
}

}  // namespace
}  // namespace shell::single_instance
