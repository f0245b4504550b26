#pragma once
// Finding the text lines of an image: PP-OCRv4's DB text detector on OpenCV's DNN module. Private to
// the desktop recogniser.

#include <memory>
#include <string>
#include <vector>

#include "platform/linux/tesseract_image.h"
#include "shell/result.h"

namespace platform::tesseract_stand_in {

class TextDetector {
 public:
  // The detector of the ONNX model at `model` (the package's model rewritten at build time, whose
  // Clip nodes carry their bounds as attributes). The error names the file.
  static shell::Result<std::unique_ptr<TextDetector>> load(const std::string& model);
  ~TextDetector();

  // The boxes of text found in `image` (32-bit RGB), in image coordinates, in no particular order.
  std::vector<LineBox> detect(Pix* image);

 private:
  struct Net;
  explicit TextDetector(std::unique_ptr<Net> net);
  std::unique_ptr<Net> net_;
};

}  // namespace platform::tesseract_stand_in
