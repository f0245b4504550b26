#pragma once
// The default window icon, which is also the tray icon: the picture of icons/32x32.png, decoded
// at build time and compiled into the program so that the context refers to it without copying.

#include <cstddef>
#include <cstdint>
#include <span>

namespace quillory_app {

inline constexpr std::uint32_t kDefaultWindowIconSize = 32;  // width and height in pixels
inline constexpr std::size_t kDefaultWindowIconBytes = 4 * 32 * 32;

// Red, green, blue and alpha per pixel, rows from top to bottom.
extern const std::span<const std::uint8_t, kDefaultWindowIconBytes> kDefaultWindowIconRgba;

}  // namespace quillory_app
