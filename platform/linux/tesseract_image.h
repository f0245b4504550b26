#pragma once
// Reading and preparing an image for Tesseract. Private to the Tesseract stand-in.

#include <memory>
#include <string>

#include "shell/result.h"

struct Pix;

namespace platform::tesseract_stand_in {

struct PixDeleter {
  void operator()(Pix* pix) const;
};
using PixPtr = std::unique_ptr<Pix, PixDeleter>;

// The image file at `path`; the error names the file and why it cannot be read.
shell::Result<PixPtr> read_image(const std::string& path);

// Dark text on a light background, in grey, large enough for the recogniser: light-on-dark
// regions inverted, small text scaled up twice.
PixPtr prepare_for_recognition(Pix* image);

}  // namespace platform::tesseract_stand_in
