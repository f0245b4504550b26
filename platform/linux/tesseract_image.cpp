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

// Half the side of the window whose darkest and lightest pixels set the contrast of light text:
// wide enough to hold both the text and its background.
constexpr int kContrastHalfWindow = 20;
constexpr int kDarkBackground = 128;
// Dark backgrounds are the dark areas that remain once gaps of light strokes narrower than
// kLightStroke are filled and everything thinner than kDarkArea (dark glyphs, even a whole line
// of them) is removed: bubbles, bars and sidebars.
constexpr int kLightStroke = 5;
constexpr int kDarkArea = 25;
constexpr int kMinTextContrast = 40;
constexpr int kEdgeRim = 2;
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

// Inverts the dark backgrounds and the light text on them so that all text is dark on light, and
// stretches them between the darkest and lightest pixels around: an inverted coloured bubble would
// otherwise be a grey that a global threshold turns black, text and all. The areas are found as
// shapes, not pixel by pixel, so that their edges stay where they are and leave no rim of the
// wrong polarity next to the glyphs.
void invert_dark_backgrounds(Pix* grey) {
  PixPtr dark(pixThresholdToBinary(grey, kDarkBackground));
  if (!dark || !pixCloseBrick(dark.get(), dark.get(), kLightStroke, kLightStroke)) return;
  // Each dark shape that holds a core of kDarkArea is kept whole, rounded ends and all.
  PixPtr shapes(pixOpenBrick(nullptr, dark.get(), kDarkArea, kDarkArea));
  if (!shapes || !pixSeedfillBinary(shapes.get(), shapes.get(), dark.get(), 8)) return;
  // The blended rim of a shape's edge would read as a bracket beside the text: it becomes background.
  PixPtr rim(pixDilateBrick(nullptr, shapes.get(), 2 * kEdgeRim + 1, 2 * kEdgeRim + 1));
  if (!rim) return;
  constexpr int side = 2 * kContrastHalfWindow + 1;
  PixPtr darkest(pixErodeGray(grey, side, side));
  PixPtr lightest(pixDilateGray(grey, side, side));
  if (!darkest || !lightest) return;
  const int width = pixGetWidth(grey), height = pixGetHeight(grey);
  for (int y = 0; y < height; ++y) {
    const l_uint32* mask = pixGetData(shapes.get()) + y * pixGetWpl(shapes.get());
    const l_uint32* lo = pixGetData(darkest.get()) + y * pixGetWpl(darkest.get());
    const l_uint32* hi = pixGetData(lightest.get()) + y * pixGetWpl(lightest.get());
    const l_uint32* around = pixGetData(rim.get()) + y * pixGetWpl(rim.get());
    l_uint32* line = pixGetData(grey) + y * pixGetWpl(grey);
    for (int x = 0; x < width; ++x) {
      if (!GET_DATA_BIT(mask, x)) {
        if (GET_DATA_BIT(around, x)) SET_DATA_BYTE(line, x, 255);
        continue;
      }
      const int low = GET_DATA_BYTE(lo, x), high = GET_DATA_BYTE(hi, x);
      const int contrast = high - low;
      // A window without contrast holds no text: plain background.
      const int v = GET_DATA_BYTE(line, x);
      const int value = contrast < kMinTextContrast ? 255 : 255 * (high - v) / contrast;
      SET_DATA_BYTE(line, x, value);
    }
  }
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
  invert_dark_backgrounds(grey.get());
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
