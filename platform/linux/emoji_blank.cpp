#include "platform/linux/emoji_blank.h"

#include <leptonica/allheaders.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "platform/linux/tesseract_image.h"

namespace platform::tesseract_stand_in {
namespace {

// How far (RGB distance) a pixel may lie from the mixes of background and text colour that
// anti-aliasing makes and still be text.
constexpr double kOffTheText = 64;
// The pixels whose contrast to the background is at least this share of the line's strongest
// contrast give the text's colour.
constexpr double kInkShare = 0.6;
// An emoji is about as tall as the letters, at most two of its heights wide, and mostly filled;
// letters of a coloured word are strokes.
constexpr double kMinHeightShare = 0.4;
constexpr double kMaxAspect = 2.0;
constexpr double kMinFill = 0.4;

using Rgb = std::array<double, 3>;

Rgb rgb_of(l_uint32 pixel) {
  l_int32 r = 0, g = 0, b = 0;
  extractRGBValues(pixel, &r, &g, &b);
  return {double(r), double(g), double(b)};
}

double luminance(const Rgb& c) { return 0.299 * c[0] + 0.587 * c[1] + 0.114 * c[2]; }

// The distance of `p` from the segment between `a` and `b`.
double off_segment(const Rgb& p, const Rgb& a, const Rgb& b) {
  Rgb ab{}, ap{};
  double along = 0, length = 0;
  for (int i = 0; i < 3; ++i) {
    ab[i] = b[i] - a[i];
    ap[i] = p[i] - a[i];
    along += ab[i] * ap[i];
    length += ab[i] * ab[i];
  }
  const double t = length > 0 ? std::clamp(along / length, 0.0, 1.0) : 0.0;
  double distance = 0;
  for (int i = 0; i < 3; ++i) distance += (ap[i] - t * ab[i]) * (ap[i] - t * ab[i]);
  return std::sqrt(distance);
}

}  // namespace

void blank_emoji(Pix* line) {
  const l_int32 width = pixGetWidth(line), height = pixGetHeight(line);
  if (pixGetDepth(line) != 32 || width < 2 || height < 2) return;
  const l_int32 wpl = pixGetWpl(line);
  l_uint32* data = pixGetData(line);
  std::vector<Rgb> pixels;
  pixels.reserve(std::size_t(width) * height);
  for (l_int32 y = 0; y < height; ++y) {
    for (l_int32 x = 0; x < width; ++x) pixels.push_back(rgb_of(data[y * wpl + x]));
  }

  // The background: each channel's median, as most of a line's crop is background.
  Rgb background{};
  for (int i = 0; i < 3; ++i) {
    std::vector<double> channel(pixels.size());
    std::transform(pixels.begin(), pixels.end(), channel.begin(), [i](const Rgb& c) { return c[i]; });
    std::nth_element(channel.begin(), channel.begin() + channel.size() / 2, channel.end());
    background[i] = channel[channel.size() / 2];
  }
  const double background_luminance = luminance(background);
  double strongest = 0;
  for (const Rgb& c : pixels) strongest = std::max(strongest, std::abs(luminance(c) - background_luminance));
  Rgb ink{};
  double inked = 0;
  for (const Rgb& c : pixels) {
    if (std::abs(luminance(c) - background_luminance) < kInkShare * strongest) continue;
    for (int i = 0; i < 3; ++i) ink[i] += c[i];
    ++inked;
  }
  if (inked == 0) return;
  for (double& channel : ink) channel /= inked;

  const PixPtr off(pixCreate(width, height, 1));
  if (!off) return;
  for (l_int32 y = 0; y < height; ++y) {
    for (l_int32 x = 0; x < width; ++x) {
      if (off_segment(pixels[std::size_t(y) * width + x], background, ink) > kOffTheText) pixSetPixel(off.get(), x, y, 1);
    }
  }
  // An emoji's parts (eyes, mouth, outline) as one blob.
  const PixPtr joined(pixDilateBrick(nullptr, off.get(), 3, 3));
  BOXA* blobs = joined ? pixConnComp(joined.get(), nullptr, 8) : nullptr;
  l_uint32 fill = 0;
  composeRGBPixel(l_int32(background[0]), l_int32(background[1]), l_int32(background[2]), &fill);
  for (l_int32 i = 0; blobs != nullptr && i < boxaGetCount(blobs); ++i) {
    BOX* blob = boxaGetBox(blobs, i, L_CLONE);
    l_int32 bx = 0, by = 0, bw = 0, bh = 0;
    boxGetGeometry(blob, &bx, &by, &bw, &bh);
    l_int32 count = 0;
    pixCountPixelsInRect(off.get(), blob, &count, nullptr);
    if (bh >= kMinHeightShare * height && bw <= kMaxAspect * bh && count >= kMinFill * bw * bh) {
      pixSetInRectArbitrary(line, blob, fill);
    }
    boxDestroy(&blob);
  }
  boxaDestroy(&blobs);
}

}  // namespace platform::tesseract_stand_in
