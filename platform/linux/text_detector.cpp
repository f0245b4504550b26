#include "platform/linux/text_detector.h"

#include <leptonica/allheaders.h>

#include <algorithm>
#include <cmath>
#include <opencv2/core.hpp>
#include <opencv2/dnn.hpp>
#include <opencv2/imgproc.hpp>

namespace platform::tesseract_stand_in {
namespace {

// The image's longest side is capped so that a huge capture costs bounded time.
constexpr int kMaxSide = 2048;
// The model runs on square tiles of this side, overlapping, whatever the image's size and aspect;
// a smaller image is padded to one tile. OpenCV's last upsampling layer indexes its buffer with
// 32-bit integers, which overflow once an input's width² × height reaches 2^33 (both sides 2048:
// the process dies); each run's buffers take memory in proportion to its area, about 180 bytes a
// pixel (400 MiB at 2048x1152, 25 at 384x384), while the time per pixel is the same at any size.
// The build gives the model its input at this size (platform/CMakeLists.txt).
constexpr int kTileSide = QUILLORY_DETECTOR_TILE_SIDE;
// Each tile's map is taken only this far from its inner edges, where the model still sees enough
// around a pixel to mark it as it would in the whole image.
constexpr int kTileMargin = 64;
// Where one tile starts after the other: their maps meet in the middle of each overlap.
constexpr int kTileStride = kTileSide - 2 * kTileMargin;
// A side a little longer than a whole number of tiles is scaled down to it, by at most this share:
// 396 rows would otherwise take a second row of tiles for 12 of them.
constexpr double kMaxFitShrink = 1.0 / 16;
// A tile whose every channel stays within this range holds no text (a blank part of a screen, a
// tenth to a third of a full screen's tiles): its map is left at zero without running the model.
constexpr int kBlankRange = 4;
// The model's input normalisation, per channel in B, G, R order, as it was trained.
constexpr float kMean[3] = {0.485f, 0.456f, 0.406f};
constexpr float kStd[3] = {0.229f, 0.224f, 0.225f};
// Pixels above kTextProbability are text; a region is a line when it is at least kMinSide pixels
// on each side and its mean probability reaches kMinScore.
constexpr float kTextProbability = 0.3f;
constexpr float kMinScore = 0.5f;
constexpr int kMinSide = 3;
// The model marks a shrunk core of each line; it grows back by area × r / perimeter. With 1.6 the
// tops of letters were cut; 2.0 gives Tesseract the whole glyphs.
constexpr double kUnclipRatio = 2.0;

// The length to which a side of `length` pixels (at most kMaxSide) is scaled for the model: the
// longest that its tiles cover without one more, when that is at most kMaxFitShrink shorter.
int fitted_length(int length) {
  const int covered = length <= kTileSide ? length : kTileSide + (length - kTileSide) / kTileStride * kTileStride;
  return length - covered <= length * kMaxFitShrink ? covered : length;
}

// The image in B, G, R order, scaled down when its longest side is above kMaxSide or a side is a
// little longer than its tiles cover, then padded on the right and at the bottom with its edge's
// pixels to at least a tile on each side; `size` is the scaled image's within that.
cv::Mat model_bgr(Pix* image, cv::Size& size) {
  const int width = pixGetWidth(image), height = pixGetHeight(image);
  cv::Mat bgr(height, width, CV_8UC3);
  const l_uint32* data = pixGetData(image);
  const int wpl = pixGetWpl(image);
  for (int y = 0; y < height; ++y) {
    const l_uint32* line = data + y * wpl;
    auto* out = bgr.ptr<cv::Vec3b>(y);
    for (int x = 0; x < width; ++x) {
      const l_uint32 word = line[x];
      out[x] = cv::Vec3b(static_cast<uchar>(word >> 8), static_cast<uchar>(word >> 16), static_cast<uchar>(word >> 24));
    }
  }
  const double scale = std::min(1.0, static_cast<double>(kMaxSide) / std::max(width, height));
  const cv::Size scaled_size(fitted_length(std::max(1, static_cast<int>(std::lround(width * scale)))),
                             fitted_length(std::max(1, static_cast<int>(std::lround(height * scale)))));
  if (scaled_size != bgr.size()) {
    cv::Mat scaled;
    cv::resize(bgr, scaled, scaled_size, 0, 0, cv::INTER_AREA);
    bgr = scaled;
  }
  size = bgr.size();
  if (size.width < kTileSide || size.height < kTileSide) {
    cv::Mat padded;
    cv::copyMakeBorder(bgr, padded, 0, std::max(0, kTileSide - size.height), 0, std::max(0, kTileSide - size.width),
                       cv::BORDER_REPLICATE);
    bgr = padded;
  }
  return bgr;
}

// Whether the part `window` of `bgr` is of one colour, within kBlankRange.
bool blank(const cv::Mat& bgr, const cv::Rect& window) {
  std::vector<cv::Mat> channels;
  cv::split(bgr(window), channels);
  for (const cv::Mat& channel : channels) {
    double low = 0, high = 0;
    cv::minMaxLoc(channel, &low, &high);
    if (high - low > kBlankRange) return false;
  }
  return true;
}

// The part `window` of `bgr` as the model's input: B, G, R planes of normalised floats.
cv::Mat input_blob(const cv::Mat& bgr, const cv::Rect& window) {
  const int dims[] = {1, 3, window.height, window.width};
  cv::Mat blob(4, dims, CV_32F);
  for (int c = 0; c < 3; ++c) {
    float* plane = blob.ptr<float>(0, c);
    for (int y = 0; y < window.height; ++y) {
      const auto* row = bgr.ptr<cv::Vec3b>(window.y + y) + window.x;
      float* out = plane + static_cast<std::size_t>(y) * window.width;
      for (int x = 0; x < window.width; ++x) out[x] = (row[x][c] / 255.0f - kMean[c]) / kStd[c];
    }
  }
  return blob;
}

// Where the tiles along a side of `length` start, and up to where each one's map is taken: the
// tiles overlap by at least twice the margin, and the map changes hands in the middle of each overlap.
struct Span {
  int start, end, taken_from, taken_to;
};
std::vector<Span> tiles_along(int length) {
  std::vector<Span> spans;
  for (int start = 0;; start += kTileStride) {
    start = std::min(start, length - kTileSide);
    spans.push_back({start, start + kTileSide, 0, length});
    if (start + kTileSide >= length) break;
  }
  for (std::size_t i = 1; i < spans.size(); ++i) {
    spans[i].taken_from = spans[i - 1].taken_to = (spans[i - 1].end + spans[i].start) / 2;
  }
  return spans;
}

// The sides of a part of the map beyond which the map is not known yet, or not looked at.
struct OpenSides {
  bool top = false, right = false, bottom = false;
};

// The boxes of the lines in `part` of the probability map that are not in `known` and do not touch
// its `open` sides, where they may go on; their cores join `known`. `scale` takes the map's
// coordinates to the image's, of `image_size`.
std::vector<LineBox> new_lines(const cv::Mat& probability, const cv::Rect& part, OpenSides open,
                               std::vector<cv::Rect>& known, cv::Point2d scale, cv::Size image_size) {
  const cv::Mat map = probability(part);
  cv::Mat text = map > kTextProbability;
  std::vector<std::vector<cv::Point>> outlines;
  cv::findContours(text, outlines, cv::RETR_LIST, cv::CHAIN_APPROX_SIMPLE);
  std::vector<LineBox> boxes;
  cv::Mat mask = cv::Mat::zeros(map.size(), CV_8U);
  for (std::size_t i = 0; i < outlines.size(); ++i) {
    const cv::Rect within = cv::boundingRect(outlines[i]);
    if (std::min(within.width, within.height) < kMinSide) continue;
    if ((open.top && within.y == 0) || (open.right && within.br().x >= map.cols) ||
        (open.bottom && within.br().y >= map.rows)) {
      continue;
    }
    const cv::Rect core = within + part.tl();
    if (std::find(known.begin(), known.end(), core) != known.end()) continue;
    known.push_back(core);
    cv::drawContours(mask, outlines, static_cast<int>(i), cv::Scalar(255), cv::FILLED);
    const double score = cv::mean(map(within), mask(within))[0];
    mask(within).setTo(0);
    if (score < kMinScore) continue;
    const double grow = static_cast<double>(core.width) * core.height * kUnclipRatio / (2.0 * (core.width + core.height));
    const double left = (core.x - grow) * scale.x, right = (core.x + core.width + grow) * scale.x;
    const double top = (core.y - grow) * scale.y, bottom = (core.y + core.height + grow) * scale.y;
    LineBox box;
    box.left = std::clamp(static_cast<int>(std::floor(left)), 0, image_size.width);
    box.top = std::clamp(static_cast<int>(std::floor(top)), 0, image_size.height);
    box.right = std::clamp(static_cast<int>(std::ceil(right)), 0, image_size.width);
    box.bottom = std::clamp(static_cast<int>(std::ceil(bottom)), 0, image_size.height);
    if (box.right - box.left >= kMinSide && box.bottom - box.top >= kMinSide) boxes.push_back(box);
  }
  return boxes;
}

}  // namespace

struct TextDetector::Net {
  cv::dnn::Net net;
};

TextDetector::TextDetector(std::unique_ptr<Net> net) : net_(std::move(net)) {}
TextDetector::~TextDetector() = default;

shell::Result<std::unique_ptr<TextDetector>> TextDetector::load(const std::string& model) {
  auto net = std::make_unique<Net>();
  try {
    net->net = cv::dnn::readNetFromONNX(model);
  } catch (const cv::Exception& error) {
    return shell::fail("text recognition is not available: the text detector \"" + model +
                       "\" cannot be loaded: " + error.msg);
  }
  if (net->net.empty()) {
    return shell::fail("text recognition is not available: the text detector \"" + model + "\" cannot be loaded");
  }
  net->net.setPreferableBackend(cv::dnn::DNN_BACKEND_OPENCV);
  net->net.setPreferableTarget(cv::dnn::DNN_TARGET_CPU);
  // The build has folded the model's scale and shift steps into its convolutions; fusing what is
  // left would take about 7 % more off the time, but the fused copies of the weights keep 3 MiB more
  // while a capture is read, and memory is the scarcer of the two here.
  net->net.enableFusion(false);
  // The first run of a network prepares its layers for the one input size and takes several times
  // as long as a later one: it is done here, so that loading at the press covers it.
  try {
    const int dims[] = {1, 3, kTileSide, kTileSide};
    net->net.setInput(cv::Mat(4, dims, CV_32F, cv::Scalar(0)));
    (void)net->net.forward();
  } catch (const cv::Exception& error) {
    return shell::fail("text recognition is not available: the text detector \"" + model +
                       "\" does not run: " + error.msg);
  }
  return std::unique_ptr<TextDetector>(new TextDetector(std::move(net)));
}

std::vector<LineBox> TextDetector::detect(Pix* image, const Found& found) {
  cv::Size size;
  const cv::Mat bgr = model_bgr(image, size);
  const cv::Size image_size(pixGetWidth(image), pixGetHeight(image));
  const cv::Point2d scale(static_cast<double>(image_size.width) / size.width,
                          static_cast<double>(image_size.height) / size.height);
  // The model's text probability for every pixel, tile by tile, a row of tiles after the other;
  // below the rows done it is not known yet.
  cv::Mat probability = cv::Mat::zeros(bgr.size(), CV_32F);
  std::vector<LineBox> boxes;
  std::vector<cv::Rect> known;
  auto give = [&](const std::vector<LineBox>& more) {
    if (more.empty()) return;
    boxes.insert(boxes.end(), more.begin(), more.end());
    if (found) found(more);
  };
  const std::vector<Span> all_columns = tiles_along(bgr.cols);
  for (const Span& rows : tiles_along(bgr.rows)) {
    // The last row of tiles takes the map to the image's bottom (or past it, into the padding).
    const int done = std::min(rows.taken_to, size.height);
    for (const Span& columns : all_columns) {
      const cv::Rect window(columns.start, rows.start, kTileSide, kTileSide);
      // The lines of this row of tiles that end left of the columns done so far are whole already:
      // they can be read while the rest of the row is run.
      const int right = std::min(columns.taken_to, size.width);
      auto lines_done_so_far = [&] {
        if (!found || right == size.width || done <= rows.taken_from) return;
        const cv::Rect part(0, rows.taken_from, right, done - rows.taken_from);
        give(new_lines(probability, part, {rows.taken_from > 0, true, done < size.height}, known, scale, image_size));
      };
      if (blank(bgr, window)) {
        lines_done_so_far();
        continue;
      }
      cv::Mat output;
      try {
        net_->net.setInput(input_blob(bgr, window));
        output = net_->net.forward();
      } catch (const cv::Exception&) {
        return boxes;
      }
      if (output.dims != 4 || output.size[2] != kTileSide || output.size[3] != kTileSide) return boxes;
      const cv::Mat tile(kTileSide, kTileSide, CV_32F, output.ptr<float>(0, 0));
      const cv::Rect taken(columns.taken_from, rows.taken_from, columns.taken_to - columns.taken_from,
                           rows.taken_to - rows.taken_from);
      tile(taken - window.tl()).copyTo(probability(taken));
      lines_done_so_far();
    }
    give(new_lines(probability, cv::Rect(0, 0, size.width, done), {false, false, done < size.height}, known, scale,
                   image_size));
  }
  return boxes;
}

}  // namespace platform::tesseract_stand_in
