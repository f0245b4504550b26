#pragma once
// The capture hot key: one screen capture at a time.

#include <atomic>

#include "shell/app.h"
#include "shell/hot_key.h"

namespace quillory_app {

// True from an accepted press until its capture routine has returned.
extern std::atomic<bool> CAPTURE_IN_PROGRESS;

// The global-shortcut service's handler: a press of `registered`, when it equals `own`, starts a
// capture. Runs on the main thread.
void handle_hot_key(shell::App& app, const shell::HotKey& own, const shell::HotKey& registered, shell::KeyState state);

// Accepts a capture and hands it to the blocking pool, or refuses it while one runs.
void start_capture(shell::App& app);

}  // namespace quillory_app
