#pragma once
// The shell's own URL scheme. Local storage is keyed by scheme and host, so their spelling never
// changes once shipped.

#include <string_view>

namespace shell {

inline constexpr std::string_view kAppScheme = "quillory-app";
inline constexpr std::string_view kAppOrigin = "quillory-app://localhost";

}  // namespace shell
