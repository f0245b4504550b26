#pragma once
// The default window icon: a PNG decoded at build time into pixels compiled into the program.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "shell/result.h"

namespace quillory_embed {

struct RgbaImage {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> pixels;  // red, green, blue, alpha; rows from top to bottom
};

shell::Result<RgbaImage> decode_png(const std::filesystem::path& file);

// C++ that includes `header` and defines `variable` (a qualified name, declared in `header` as
// `const std::span<const std::uint8_t, N>`) over the image's pixels.
std::string generate_icon_source(const RgbaImage& image, std::string_view variable,
                                 std::string_view header);

}  // namespace quillory_embed
