#pragma once
// The program's entry and start-up sequence.

#include "shell/backend.h"
#include "shell/hot_key.h"

namespace quillory_app {

// Shift+Command+S (Super plays the Command key on this desktop).
inline constexpr shell::HotKey kCaptureHotKey =
    shell::HotKey::make(shell::modifier::kShift | shell::modifier::kSuper, shell::key_code::kKeyS);

namespace run {
// Assembles the application on `backend` and runs it; gives the process's exit status.
int run(shell::Backend& backend);
}  // namespace run

// The executable's entry: runs the program on `backend`.
int main(shell::Backend& backend);

}  // namespace quillory_app
