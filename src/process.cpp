#include "src/process.h"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/eventfd.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

#include "shell/descriptor.h"

extern char** environ;

namespace quillory_app::process {
namespace {

// How long a stopped program has to end before it is killed.
constexpr int kStopGraceMs = 2000;

// The child leads a process group of its own, so that it can be stopped together with whatever it
// starts.
shell::Result<pid_t> start(const std::string& program, const std::vector<std::string>& arguments) {
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const auto& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
  posix_spawnattr_setpgroup(&attributes, 0);
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, program.c_str(), nullptr, &attributes, argv.data(), environ);
  posix_spawnattr_destroy(&attributes);
  if (rc != 0) return shell::fail(os_error_text(rc));
  return pid;
}

bool readable(int fd, int timeout_ms) {
  pollfd p{fd, POLLIN, 0};
  while (::poll(&p, 1, timeout_ms) < 0) {
    if (errno != EINTR) return false;
  }
  return (p.revents & POLLIN) != 0;
}

// Waits until the child `pid` (the leader of its own group) has ended, without collecting it;
// a stop request on the way ends the group: asked first, killed after a grace period. The child
// stays uncollected until then, so its number cannot pass to another process while it is
// signalled.
void wait_for_end(pid_t pid, const std::stop_token& stop) {
  const shell::Descriptor child(static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)));  // glibc's own header lacks C linkage
  const shell::Descriptor stop_event(::eventfd(0, EFD_CLOEXEC));
  if (child.get() < 0 || stop_event.get() < 0) return;  // the plain wait that follows still collects it
  const std::stop_callback on_stop(stop, [fd = stop_event.get()] {
    const std::uint64_t one = 1;
    (void)!::write(fd, &one, sizeof one);
  });
  pollfd fds[2] = {{child.get(), POLLIN, 0}, {stop_event.get(), POLLIN, 0}};
  while (::poll(fds, 2, -1) < 0) {
    if (errno != EINTR) return;
  }
  if ((fds[0].revents & POLLIN) != 0) return;
  ::kill(-pid, SIGTERM);
  (void)readable(child.get(), kStopGraceMs);
  ::kill(-pid, SIGKILL);  // whatever of the group is left
}

}  // namespace

std::string ExitStatus::describe() const {
  if (exited) return "exit status: " + std::to_string(code);
  const char* abbrev = sigabbrev_np(code);
  std::string text = "signal: " + std::to_string(code);
  if (abbrev != nullptr) text += std::string(" (SIG") + abbrev + ")";
  if (core_dumped) text += " (core dumped)";
  return text;
}

std::string os_error_text(int error_number) {
  return std::string(std::strerror(error_number)) + " (os error " + std::to_string(error_number) + ")";
}

shell::Result<ExitStatus> run_and_wait(const std::string& program, const std::vector<std::string>& arguments,
                                       std::stop_token stop) {
  if (stop.stop_requested()) return shell::fail(os_error_text(ECANCELED));
  auto pid = start(program, arguments);
  if (!pid) return pid.error();
  wait_for_end(*pid, stop);
  int status = 0;
  while (waitpid(*pid, &status, 0) < 0) {
    if (errno != EINTR) return shell::fail(os_error_text(errno));
  }
  if (WIFEXITED(status)) return ExitStatus{true, WEXITSTATUS(status), false};
  return ExitStatus{false, WTERMSIG(status), static_cast<bool>(WCOREDUMP(status))};
}

}  // namespace quillory_app::process
