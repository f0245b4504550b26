// File bytes through the recogniser's image reading and its text detector, without reading the
// lines: an error that names the file, or an image of 32-bit pixels within the pixel limit whose
// text boxes lie inside it. The seeds hold images of the sizes around the detector's bounds; the
// run's per-input limits (tools/fuzz.sh) bound the time and memory each file may take.

#include <leptonica/allheaders.h>

#include <fstream>

#include "platform/linux/line_recognizer.h"
#include "platform/linux/tesseract_image.h"
#include "platform/linux/text_detector.h"
#include "tests/fuzz/harness.h"

namespace {

namespace image = platform::tesseract_stand_in;

struct ImageFile {
  fuzz::TempFolder folder;
  std::string path = (folder.path() / "quillory_last_capture.png").string();
  // Leptonica explains every damaged file on standard error, which would drown the run.
  ImageFile() { setMsgSeverity(L_SEVERITY_NONE); }
};

image::TextDetector& detector() {
  static const auto loaded = image::TextDetector::load(platform::default_line_recognizer_options().detector_model);
  if (!loaded) fuzz::oracle_failed(loaded.error().message);
  return **loaded;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const ImageFile file;
  std::ofstream(file.path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                                     static_cast<std::streamsize>(size));
  const auto read = image::read_image(file.path);
  if (!read) {
    fuzz::require(read.error().message.starts_with("cannot read the image \"" + file.path + "\": "),
                  "the error does not name the file");
    return 0;
  }
  Pix* pix = read->get();
  const std::uint64_t pixels = static_cast<std::uint64_t>(pixGetWidth(pix)) * static_cast<std::uint64_t>(pixGetHeight(pix));
  fuzz::require(pixGetWidth(pix) > 0 && pixGetHeight(pix) > 0, "an image without pixels");
  fuzz::require(pixels <= image::kMaxImagePixels, "an image above the pixel limit was decoded");
  fuzz::require(pixGetDepth(pix) == 32 && pixGetColormap(pix) == nullptr, "the image is not 32-bit RGB");
  for (const image::LineBox& box : detector().detect(pix)) {
    fuzz::require(box.left >= 0 && box.left < box.right && box.right <= pixGetWidth(pix) && box.top >= 0 &&
                      box.top < box.bottom && box.bottom <= pixGetHeight(pix),
                  "a text box outside the image");
  }
  return 0;
}
