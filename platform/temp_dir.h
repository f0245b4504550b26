#pragma once

#include <filesystem>

namespace platform {

// The user's temporary directory: TMPDIR when set and not empty, else the per-user temporary
// directory of the system (none beyond TMPDIR on Linux), else "/tmp".
std::filesystem::path temporary_directory();

}  // namespace platform
