// The default window icon compiled from icons/32x32.png.

#include <gtest/gtest.h>

#include <array>

#include "config/window_icon.h"

namespace {

std::array<std::uint8_t, 4> pixel(std::uint32_t x, std::uint32_t y) {
  const std::size_t at = 4 * (y * quillory_app::kDefaultWindowIconSize + x);
  const auto& p = quillory_app::kDefaultWindowIconRgba;
  return {p[at], p[at + 1], p[at + 2], p[at + 3]};
}

TEST(DefaultWindowIcon, IsThePaperPlaneSquare) {
  EXPECT_EQ(quillory_app::kDefaultWindowIconRgba.size(), 4096u);
  for (const auto& [x, y] : {std::pair{0u, 0u}, {31u, 0u}, {0u, 31u}, {31u, 31u}}) {
    EXPECT_EQ(pixel(x, y)[3], 0) << "corner " << x << "," << y;
  }
  // The middle of each edge lies on the square, whose colour is #18181b.
  for (const auto& [x, y] : {std::pair{16u, 0u}, {0u, 16u}, {31u, 16u}, {16u, 31u}}) {
    EXPECT_EQ(pixel(x, y), (std::array<std::uint8_t, 4>{0x18, 0x18, 0x1b, 0xff})) << x << "," << y;
  }
}

}  // namespace
