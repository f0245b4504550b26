#pragma once
// Starting programs found through the search path, with the standard streams inherited.

#include <stop_token>
#include <string>
#include <vector>

#include "shell/result.h"

namespace quillory_app::process {

struct ExitStatus {
  bool exited = false;  // false: ended by a signal
  int code = 0;         // the exit code, or the signal number
  bool core_dumped = false;

  bool success() const { return exited && code == 0; }
  // "exit status: N", or "signal: N (SIGNAME)" with " (core dumped)" when a core was written.
  std::string describe() const;
};

// The system's description of an error number: "No such file or directory (os error 2)".
std::string os_error_text(int error_number);

// Starts `program` and waits for it to end. The error is the os_error_text of the failure. When
// `stop` is requested meanwhile, the program and everything it started are stopped (asked to end,
// then killed if they do not) and the wait ends with their status; when it was requested before,
// nothing is started.
shell::Result<ExitStatus> run_and_wait(const std::string& program, const std::vector<std::string>& arguments,
                                       std::stop_token stop = {});

}  // namespace quillory_app::process
