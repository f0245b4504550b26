#pragma once
// The program's built-in context: its identity, window, security settings, packaging icons,
// service settings and package information, all fixed when the program is built.

#include <memory>

#include "shell/context.h"

namespace quillory_app::run {

// Builds the context from the program's constants, taking over the embedded asset record.
// Runs once, on the start-up thread.
shell::Context inner(std::unique_ptr<shell::AssetProvider> assets);

}  // namespace quillory_app::run
