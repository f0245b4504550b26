#include "platform/linux/tesseract_image.h"

#include <leptonica/allheaders.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace platform::tesseract_stand_in {
namespace {

// Half the side of the window whose mean grey decides whether a pixel lies on a dark background:
// wide enough that the strokes of text hardly move the mean.
constexpr int kBackgroundHalfWindow = 20;
constexpr int kDarkBackground = 128;
// Glyphs whose median height is below this many pixels are scaled up twice: screen text at one
// pixel per point is too small for the recogniser's line models and loses its punctuation.
constexpr int kSmallGlyphHeight = 24;
constexpr int kScreenResolution = 96;

struct FileCloser {
  void operator()(FILE* file) const { std::fclose(file); }
};

shell::Error unreadable(const std::string& path, const std::string& reason) {
  return shell::fail("cannot read the image \"" + path + "\": " + reason);
}

// Inverts the regions whose surroundings are dark (white text in a coloured bubble, pale text in
// a dark sidebar) so that all text is dark on light.
void invert_dark_regions(Pix* grey) {
  PixPtr background(pixBlockconv(grey, kBackgroundHalfWindow, kBackgroundHalfWindow));
  if (!background) return;
  PixPtr dark(pixThresholdToBinary(background.get(), kDarkBackground));
  PixPtr inverted(pixInvert(nullptr, grey));
  if (!dark || !inverted) return;
  pixCombineMasked(grey, inverted.get(), dark.get());
}

int median_glyph_height(Pix* grey) {
  PixPtr binary(pixThresholdToBinary(grey, kDarkBackground));
  if (!binary) return 0;
  BOXA* boxes = pixConnCompBB(binary.get(), 8);
  if (boxes == nullptr) return 0;
  std::vector<int> heights;
  for (int i = 0; i < boxaGetCount(boxes); ++i) {
    l_int32 x, y, w, h;
    // Specks and rules are not glyphs.
    if (boxaGetBoxGeometry(boxes, i, &x, &y, &w, &h) == 0 && h >= 3 && h <= 4 * std::max(w, 1)) heights.push_back(h);
  }
  boxaDestroy(&boxes);
  if (heights.empty()) return 0;
  std::nth_element(heights.begin(), heights.begin() + heights.size() / 2, heights.end());
  return heights[heights.size() / 2];
}

}  // namespace

void PixDeleter::operator()(Pix* pix) const { pixDestroy(&pix); }

shell::Result<PixPtr> read_image(const std::string& path) {
  std::unique_ptr<FILE, FileCloser> file(std::fopen(path.c_str(), "rbe"));
  if (!file) return unreadable(path, std::strerror(errno));
  struct stat info {};
  if (fstat(fileno(file.get()), &info) == 0 && S_ISDIR(info.st_mode)) return unreadable(path, std::strerror(EISDIR));
  l_int32 format = IFF_UNKNOWN;
  if (findFileFormatStream(file.get(), &format) != 0 || format == IFF_UNKNOWN) {
    return unreadable(path, "the file is not an image in a known format");
  }
  PixPtr image(pixReadStream(file.get(), 0));
  if (!image) return unreadable(path, "the image data is damaged");
  return image;
}

PixPtr prepare_for_recognition(Pix* image) {
  // Transparent parts are seen as if on white, as a viewer shows them; their own colour is
  // often black.
  PixPtr opaque;
  if (pixGetDepth(image) == 32 && pixGetSpp(image) == 4) {
    opaque.reset(pixAlphaBlendUniform(image, 0xffffff00));
    if (opaque) image = opaque.get();
  }
  PixPtr grey(pixConvertTo8(image, 0));
  if (!grey) return grey;
  invert_dark_regions(grey.get());
  int resolution = kScreenResolution;
  const int glyph = median_glyph_height(grey.get());
  if (glyph > 0 && glyph < kSmallGlyphHeight) {
    if (PixPtr larger{pixScaleGray2xLI(grey.get())}) {
      grey = std::move(larger);
      resolution *= 2;
    }
  }
  pixSetResolution(grey.get(), resolution, resolution);
  return grey;
}

}  // namespace platform::tesseract_stand_in
