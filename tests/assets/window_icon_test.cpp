// The default window icon compiled from icons/32x32.png.

#include <gtest/gtest.h>

#include <array>

#include "config/assets/embedded_assets.h"
#include "config/built_in_context.h"
#include "config/window_icon.h"

namespace {

// Pixels are stored row by row, 4 bytes each (RGBA), so (x, y) starts at 4 * (y * size + x). For
// example, (16, 0) starts at 64 and (0, 16) at 2048 when the size is 32.
std::array<std::uint8_t, 4> pixel(std::uint32_t x, std::uint32_t y) {
  const std::size_t at = 4 * (y * quillory_app::kDefaultWindowIconSize + x);
  const auto& p = quillory_app::kDefaultWindowIconRgba;
  return {p[at], p[at + 1], p[at + 2], p[at + 3]};
}

TEST(DefaultWindowIcon, IsThePaperPlaneSquare) {
  // 4096 is 32 × 32 pixels times 4 bytes.
  EXPECT_EQ(quillory_app::kDefaultWindowIconRgba.size(), 4096u);
  for (const auto& [x, y] : {std::pair{0u, 0u}, {31u, 0u}, {0u, 31u}, {31u, 31u}}) {
    // Byte 3 is alpha, so each corner must be fully transparent.
    EXPECT_EQ(pixel(x, y)[3], 0) << "corner " << x << "," << y;
  }
  // The middle of each edge lies on the square, whose colour is #18181b.
  for (const auto& [x, y] : {std::pair{16u, 0u}, {0u, 16u}, {31u, 16u}, {16u, 31u}}) {
    EXPECT_EQ(pixel(x, y), (std::array<std::uint8_t, 4>{0x18, 0x18, 0x1b, 0xff})) << x << "," << y;
  }
}

TEST(BuiltInContext, RefersToTheCompiledIconAndCarriesTheAssetTable) {
  // Builds the built-in context around the compiled asset table, as the program does.
  const shell::Context context = quillory_app::run::inner(quillory_app::embedded_assets());

  ASSERT_TRUE(context.default_window_icon.has_value());
  EXPECT_EQ(context.default_window_icon->width, 32u);
  EXPECT_EQ(context.default_window_icon->height, 32u);
  // The same pixels, not a copy of them.
  EXPECT_EQ(context.default_window_icon->rgba.data(), quillory_app::kDefaultWindowIconRgba.data());
  EXPECT_EQ(context.default_window_icon->rgba.size(), 4096u);

  ASSERT_NE(context.assets, nullptr);
  EXPECT_TRUE(context.assets->get("/index.html").has_value());
  // The context's table must answer the page and its single script hash, as the compiled table
  // does on its own.
  EXPECT_EQ(context.assets->hashes_for_page("/index.html").size(), 1u);
}

}  // namespace
