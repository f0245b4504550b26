#pragma once
// Reading an image file for recognition, and preparing one text line of it for Tesseract. Private
// to the desktop recogniser.

#include <cstdint>
#include <memory>
#include <string>

#include "shell/result.h"

struct Pix;

namespace platform::tesseract_stand_in {

struct PixDeleter {
  void operator()(Pix* pix) const;
};
using PixPtr = std::unique_ptr<Pix, PixDeleter>;

// Far above any screen (a 6K display has 20 megapixels): larger images are refused before their
// pixels are decoded, so that a small file cannot make recognition take minutes and gigabytes.
inline constexpr std::uint64_t kMaxImagePixels = 100'000'000;
// Files larger than this are refused before they are read: no capture of an allowed size comes
// near it, even uncompressed.
inline constexpr std::uint64_t kMaxImageFileBytes = 512ull << 20;

// The image file at `path` as 32-bit RGB, transparent parts seen on white as a viewer shows them.
// Only a regular file is read, opened without blocking (a FIFO or a device at the path is refused
// at once), and an image of more than kMaxImagePixels is refused from its header, before decoding.
// The error names the file and why it cannot be read.
shell::Result<PixPtr> read_image(const std::string& path);

struct LineBox {
  int left = 0, top = 0, right = 0, bottom = 0;  // right and bottom exclusive
};

// The part `box` of `image` (32-bit RGB) as Tesseract reads a line best: grey, dark text on a light
// background (inverted when the crop is mostly dark), its contrast stretched, scaled up twice.
PixPtr prepare_line(Pix* image, const LineBox& box);

}  // namespace platform::tesseract_stand_in
