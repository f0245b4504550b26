// Emoji blanked in a line before it is read, and coloured text left as it is: rendered lines with
// colour emoji on white, blue and green bubbles, and lines of coloured text without any.

#include "platform/linux/emoji_blank.h"

#include <gtest/gtest.h>
#include <leptonica/allheaders.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "platform/linux/tesseract_image.h"

namespace {

using platform::tesseract_stand_in::blank_emoji;
using platform::tesseract_stand_in::PixPtr;

// A fixture image and the column range [emoji_left, emoji_right) that the emoji occupies;
// text-only lines use 0, 0, which makes the range empty.
struct Line {
  const char* file;
  int emoji_left, emoji_right;  // the emoji's columns, none when equal
};

// Reads the file from OCR_FIXTURES and converts it to 32 bits per pixel; on a failed read it
// records a non-fatal failure and returns null.
PixPtr fixture(const std::string& file) {
  PixPtr pix(pixRead((std::string(OCR_FIXTURES) + "/" + file).c_str()));
  EXPECT_TRUE(pix) << file;
  return pix ? PixPtr(pixConvertTo32(pix.get())) : nullptr;
}

// The largest absolute difference among the red, green and blue channels.
int largest_channel_difference(l_uint32 a, l_uint32 b) {
  l_int32 ar = 0, ag = 0, ab = 0, br = 0, bg = 0, bb = 0;
  extractRGBValues(a, &ar, &ag, &ab);
  extractRGBValues(b, &br, &bg, &bb);
  return std::max({std::abs(ar - br), std::abs(ag - bg), std::abs(ab - bb)});
}

TEST(EmojiBlank, EmojiTakeTheBackgroundAndTextKeepsEveryPixel) {
  const Line lines[] = {
      {"emoji_on_white.png", 59, 75}, {"emoji_on_blue.png", 35, 51}, {"emoji_on_green.png", 45, 61},
      {"blue_link.png", 0, 0},        {"white_on_blue.png", 0, 0},   {"dark_mode.png", 0, 0},
  };
  for (const Line& line : lines) {
    SCOPED_TRACE(line.file);
    const PixPtr before = fixture(line.file);
    ASSERT_TRUE(before);
    // blank_emoji changes the copy, so `before` is kept for the comparison.
    const PixPtr after(pixCopy(nullptr, before.get()));
    blank_emoji(after.get());
    l_uint32 background = 0;
    // The top-left pixel is taken as the bubble's background colour.
    pixGetPixel(before.get(), 0, 0, &background);
    int emoji_left = 0;
    for (l_int32 y = 0; y < pixGetHeight(after.get()); ++y) {
      for (l_int32 x = 0; x < pixGetWidth(after.get()); ++x) {
        l_uint32 was = 0, is = 0;
        pixGetPixel(before.get(), x, y, &was);
        pixGetPixel(after.get(), x, y, &is);
        if (x >= line.emoji_left && x < line.emoji_right) {
          // A pixel in the emoji's columns counts as left over when any channel differs from the
          // background by more than 40.
          emoji_left += largest_channel_difference(is, background) > 40;
        } else if (x < line.emoji_left - 2 || x >= line.emoji_right + 2) {
          // Two columns on each side of the range go unchecked; for a 0, 0 line, that leaves
          // columns 0 and 1, and every pixel from column 2 on must be unchanged.
          ASSERT_EQ(was, is) << "text pixel changed at " << x << "," << y;
        }
      }
    }
    EXPECT_EQ(emoji_left, 0) << "pixels of the emoji left";
  }
}

}  // namespace
