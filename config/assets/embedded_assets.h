#pragma once
// The front end compiled into the program: the asset table built from web/dist.

#include <memory>

#include "shell/assets.h"

namespace quillory_app {

// The embedded asset record as the asset provider that the built-in context keeps.
std::unique_ptr<shell::AssetProvider> embedded_assets();

}  // namespace quillory_app
