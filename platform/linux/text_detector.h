#pragma once
// Finding the text lines of an image: PP-OCRv4's DB text detector on OpenCV's DNN module. Private to
// the desktop recogniser.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/linux/tesseract_image.h"
#include "shell/result.h"

namespace platform::tesseract_stand_in {

class TextDetector {
 public:
  // The detector of the ONNX model at `model` (the package's model as the build rewrites it for
  // OpenCV, rewrite_detector.py). The error names the file.
  static shell::Result<std::unique_ptr<TextDetector>> load(const std::string& model);
  ~TextDetector();

  // The boxes of text found in `image` (32-bit RGB), in image coordinates, in the order found. The
  // image is run from the top down, each row of tiles from the left: each time more lines are whole,
  // they are also given to `found`, so that they can be read while the detector goes on. A model
  // that fails to run ends the search.
  using Found = std::function<void(const std::vector<LineBox>&)>;
  std::vector<LineBox> detect(Pix* image, const Found& found = {});

 private:
  struct Net;
  explicit TextDetector(std::unique_ptr<Net> net);
  std::unique_ptr<Net> net_;
};

}  // namespace platform::tesseract_stand_in
