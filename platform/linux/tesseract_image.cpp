#include "platform/linux/tesseract_image.h"

#include <fcntl.h>
#include <leptonica/allheaders.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/linux/emoji_blank.h"
#include "shell/descriptor.h"

namespace platform::tesseract_stand_in {
namespace {

// The crop's darkest and lightest percent are left out when its contrast is stretched: a few
// pixels of an icon or the bubble's rim must not flatten the text.
constexpr double kStretchTail = 0.02;
constexpr int kMinContrast = 24;
// White room around a line: Tesseract reads a single line worse when glyphs touch the edge.
constexpr int kLineBorder = 6;
// A line's crop is scaled up twice and declared at this resolution: screen text at one pixel per
// point is too small for the line models, and Tesseract then rescales nothing itself.
constexpr int kLineResolution = 300;

shell::Error unreadable(const std::string& path, const std::string& reason) {
  return shell::fail("cannot read the image \"" + path + "\": " + reason);
}

std::string megapixels(std::uint64_t pixels) {
  return std::to_string((pixels + 500'000) / 1'000'000) + " megapixels";
}

// Whether every chunk of a PNG file lies within the file. libpng sets aside the room that a chunk's
// length claims before it reads the chunk: a file of a few hundred bytes claiming a 1.6 GB text
// chunk took 15 seconds and as many gigabytes to be found damaged.
bool png_chunks_fit(const std::vector<l_uint8>& data) {
  constexpr std::size_t kSignature = 8;
  constexpr std::size_t kFrame = 12;  // the length, the type and the CRC around a chunk's data
  for (std::size_t at = kSignature; at + kFrame <= data.size();) {
    const std::uint32_t length = (std::uint32_t{data[at]} << 24) | (std::uint32_t{data[at + 1]} << 16) |
                                 (std::uint32_t{data[at + 2]} << 8) | std::uint32_t{data[at + 3]};
    if (length > data.size() - at - kFrame) return false;
    at += kFrame + length;
  }
  return true;
}

}  // namespace

void PixDeleter::operator()(Pix* pix) const { pixDestroy(&pix); }

shell::Result<PixPtr> read_image(const std::string& path) {
  // Without blocking: opening a FIFO for reading would otherwise wait for a writer for good.
  const shell::Descriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  if (file.get() < 0) return unreadable(path, std::strerror(errno));
  struct stat info {};
  if (fstat(file.get(), &info) != 0) return unreadable(path, std::strerror(errno));
  if (S_ISDIR(info.st_mode)) return unreadable(path, std::strerror(EISDIR));
  if (!S_ISREG(info.st_mode)) return unreadable(path, "not a regular file");
  if (static_cast<std::uint64_t>(info.st_size) > kMaxImageFileBytes) {
    return unreadable(path, "the file is " + std::to_string(info.st_size >> 20) + " MiB, above the limit of " +
                                std::to_string(kMaxImageFileBytes >> 20) + " MiB");
  }
  std::vector<l_uint8> data(static_cast<std::size_t>(info.st_size));
  std::size_t filled = 0;
  while (filled < data.size()) {
    const ssize_t got = ::read(file.get(), data.data() + filled, data.size() - filled);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return unreadable(path, std::strerror(errno));
    if (got == 0) break;  // the file shrank while it was read: decode what is there
    filled += static_cast<std::size_t>(got);
  }
  data.resize(filled);

  l_int32 format = IFF_UNKNOWN, width = 0, height = 0, bps = 0, spp = 0, colormap = 0;
  if (data.empty() || findFileFormatBuffer(data.data(), &format) != 0 || format == IFF_UNKNOWN) {
    return unreadable(path, "the file is not an image in a known format");
  }
  if (format == IFF_PNG && !png_chunks_fit(data)) {
    return unreadable(path, "the image data is damaged: a chunk claims more bytes than the file holds");
  }
  if (pixReadHeaderMem(data.data(), data.size(), &format, &width, &height, &bps, &spp, &colormap) != 0 ||
      width <= 0 || height <= 0) {
    return unreadable(path, "the image data is damaged");
  }
  const std::uint64_t pixels = static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height);
  if (pixels > kMaxImagePixels) {
    return unreadable(path, "the image is " + std::to_string(width) + "x" + std::to_string(height) + " pixels (" +
                                megapixels(pixels) + "), above the limit of " + megapixels(kMaxImagePixels));
  }
  PixPtr image(pixReadMem(data.data(), data.size()));
  if (!image) return unreadable(path, "the image data is damaged");
  // Transparent parts are seen as if on white, as a viewer shows them; their own colour is often
  // black.
  if (pixGetDepth(image.get()) == 32 && pixGetSpp(image.get()) == 4) {
    if (PixPtr opaque{pixAlphaBlendUniform(image.get(), 0xffffff00)}) image = std::move(opaque);
  }
  if (pixGetDepth(image.get()) != 32 || pixGetColormap(image.get()) != nullptr) {
    PixPtr rgb(pixConvertTo32(image.get()));
    if (!rgb) return unreadable(path, "the image's pixel format is not supported");
    image = std::move(rgb);
  }
  pixSetSpp(image.get(), 3);
  return image;
}

PixPtr prepare_line(Pix* image, const LineBox& box) {
  BOX* area = boxCreate(box.left, box.top, box.right - box.left, box.bottom - box.top);
  PixPtr crop(pixClipRectangle(image, area, nullptr));
  boxDestroy(&area);
  if (!crop) return crop;
  blank_emoji(crop.get());
  PixPtr grey(pixConvertRGBToLuminance(crop.get()));
  if (!grey) return grey;

  NUMA* histogram = pixGetGrayHistogram(grey.get(), 1);
  if (histogram == nullptr) return grey;
  l_float32 background = 0, low = 0, high = 255;
  numaHistogramGetValFromRank(histogram, 0.5, &background);
  numaHistogramGetValFromRank(histogram, kStretchTail, &low);
  numaHistogramGetValFromRank(histogram, 1.0 - kStretchTail, &high);
  numaDestroy(&histogram);
  // Most of a line's crop is background: nearer the dark end, the text is light on a dark or
  // saturated background (a sidebar, a blue bubble), and the crop is inverted.
  if (background - low < high - background) {
    pixInvert(grey.get(), grey.get());
    const l_float32 was_low = low;
    low = 255 - high;
    high = 255 - was_low;
  }
  if (high - low >= kMinContrast) {
    pixGammaTRC(grey.get(), grey.get(), 1.0f, static_cast<l_int32>(low), static_cast<l_int32>(high));
  }
  PixPtr bordered(pixAddBorder(grey.get(), kLineBorder, 255));
  if (!bordered) return grey;
  PixPtr larger(pixScaleGray2xLI(bordered.get()));
  if (!larger) return bordered;
  pixSetResolution(larger.get(), kLineResolution, kLineResolution);
  return larger;
}

}  // namespace platform::tesseract_stand_in
