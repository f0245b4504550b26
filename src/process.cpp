#include "src/process.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>

extern char** environ;

namespace quillory_app::process {
namespace {

shell::Result<pid_t> start(const std::string& program, const std::vector<std::string>& arguments) {
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const auto& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ);
  if (rc != 0) return shell::fail(os_error_text(rc));
  return pid;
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

shell::Result<ExitStatus> run_and_wait(const std::string& program, const std::vector<std::string>& arguments) {
  auto pid = start(program, arguments);
  if (!pid) return pid.error();
  int status = 0;
  while (waitpid(*pid, &status, 0) < 0) {
    if (errno != EINTR) return shell::fail(os_error_text(errno));
  }
  if (WIFEXITED(status)) return ExitStatus{true, WEXITSTATUS(status), false};
  return ExitStatus{false, WTERMSIG(status), static_cast<bool>(WCOREDUMP(status))};
}

shell::Result<void> spawn_detached(const std::string& program, const std::vector<std::string>& arguments) {
  auto pid = start(program, arguments);
  if (!pid) return pid.error();
  return {};
}

}  // namespace quillory_app::process
