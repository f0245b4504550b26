#pragma once
// Starting a program that the shell does not wait for.

#include <string>
#include <vector>

#include "shell/result.h"

namespace shell {

// Starts `program`, found through the search path, with `arguments` passed as they are (no
// shell), and returns at once; the child is collected when it ends, so it never stays a zombie.
// The error is the system's account of why the program could not be started.
Result<void> spawn_detached(const std::string& program, const std::vector<std::string>& arguments);

}  // namespace shell
