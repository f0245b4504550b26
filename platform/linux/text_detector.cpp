#include "platform/linux/text_detector.h"

#include <leptonica/allheaders.h>

#include <algorithm>
#include <cmath>
#include <opencv2/core.hpp>
#include <opencv2/dnn.hpp>
#include <opencv2/imgproc.hpp>

namespace platform::tesseract_stand_in {
namespace {

// The model takes any side that is a multiple of 32; the image's longest is capped so that a huge
// capture costs bounded time.
constexpr int kSideStep = 32;
constexpr int kMaxSide = 2048;
// A larger image is run in overlapping tiles of at most this side, whatever its aspect. OpenCV's
// last upsampling layer indexes its buffer with 32-bit integers, which overflow once an input's
// width² × height reaches 2^33 (both sides 2048: the process dies); and each run's buffers take
// memory in proportion to its area, about 225 bytes a pixel (480 MiB at 2048x1152, 32 at 384x384),
// while the time per pixel is the same at any size.
constexpr int kTileSide = 384;
// Each tile's map is taken only this far from its inner edges, where the model still sees enough
// around a pixel to mark it as it would in the whole image.
constexpr int kTileMargin = 64;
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
// The first run, at loading, is of a whole tile: the layers' buffers and the thread pool are then
// set up as a capture needs them.
constexpr int kWarmUpSide = kTileSide;

int step_side(double side) {
  return std::max(kSideStep, static_cast<int>(std::lround(side / kSideStep)) * kSideStep);
}

// The image in B, G, R order, resized to the model's input: sides in multiples of 32.
cv::Mat resized_bgr(Pix* image) {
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
  const cv::Size size(std::min(kMaxSide, step_side(width * scale)), std::min(kMaxSide, step_side(height * scale)));
  cv::Mat resized;
  cv::resize(bgr, resized, size, 0, 0, cv::INTER_LINEAR);
  return resized;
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
  if (length <= kTileSide) return {{0, length, 0, length}};
  const int stride = kTileSide - 2 * kTileMargin;
  std::vector<Span> spans;
  for (int start = 0;; start += stride) {
    start = std::min(start, length - kTileSide);
    spans.push_back({start, start + kTileSide, 0, length});
    if (start + kTileSide >= length) break;
  }
  for (std::size_t i = 1; i < spans.size(); ++i) {
    spans[i].taken_from = spans[i - 1].taken_to = (spans[i - 1].end + spans[i].start) / 2;
  }
  return spans;
}

// The model's text probability for every pixel of `bgr`, tile by tile; empty when it does not run.
cv::Mat probability_map(cv::dnn::Net& net, const cv::Mat& bgr) {
  cv::Mat probability(bgr.size(), CV_32F);
  for (const Span& rows : tiles_along(bgr.rows)) {
    for (const Span& columns : tiles_along(bgr.cols)) {
      const cv::Rect window(columns.start, rows.start, columns.end - columns.start, rows.end - rows.start);
      cv::Mat output;
      try {
        net.setInput(input_blob(bgr, window));
        output = net.forward();
      } catch (const cv::Exception&) {
        return {};
      }
      if (output.dims != 4 || output.size[2] != window.height || output.size[3] != window.width) return {};
      const cv::Mat tile(window.height, window.width, CV_32F, output.ptr<float>(0, 0));
      const cv::Rect taken(columns.taken_from, rows.taken_from, columns.taken_to - columns.taken_from,
                           rows.taken_to - rows.taken_from);
      tile(taken - window.tl()).copyTo(probability(taken));
    }
  }
  return probability;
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
  // OpenCV 4.6 fuses each transposed convolution with the addition after it for the first input's
  // size only: a later input of another size then gives a wrong map (an image without lines).
  net->net.enableFusion(false);
  // The first run of a network prepares its layers and takes several times as long as a later one:
  // it is done here, on a small image, so that loading at the press covers it.
  try {
    const int dims[] = {1, 3, kWarmUpSide, kWarmUpSide};
    net->net.setInput(cv::Mat(4, dims, CV_32F, cv::Scalar(0)));
    (void)net->net.forward();
  } catch (const cv::Exception& error) {
    return shell::fail("text recognition is not available: the text detector \"" + model +
                       "\" does not run: " + error.msg);
  }
  return std::unique_ptr<TextDetector>(new TextDetector(std::move(net)));
}

std::vector<LineBox> TextDetector::detect(Pix* image) {
  const cv::Mat probability = probability_map(net_->net, resized_bgr(image));
  if (probability.empty()) return {};
  const cv::Size size = probability.size();
  cv::Mat text = probability > kTextProbability;
  std::vector<std::vector<cv::Point>> outlines;
  cv::findContours(text, outlines, cv::RETR_LIST, cv::CHAIN_APPROX_SIMPLE);

  const double sx = static_cast<double>(pixGetWidth(image)) / size.width;
  const double sy = static_cast<double>(pixGetHeight(image)) / size.height;
  std::vector<LineBox> boxes;
  cv::Mat mask = cv::Mat::zeros(size, CV_8U);
  for (std::size_t i = 0; i < outlines.size(); ++i) {
    const cv::Rect core = cv::boundingRect(outlines[i]);
    if (std::min(core.width, core.height) < kMinSide) continue;
    cv::drawContours(mask, outlines, static_cast<int>(i), cv::Scalar(255), cv::FILLED);
    const double score = cv::mean(probability(core), mask(core))[0];
    mask(core).setTo(0);
    if (score < kMinScore) continue;
    const double grow = static_cast<double>(core.width) * core.height * kUnclipRatio / (2.0 * (core.width + core.height));
    const double left = (core.x - grow) * sx, right = (core.x + core.width + grow) * sx;
    const double top = (core.y - grow) * sy, bottom = (core.y + core.height + grow) * sy;
    LineBox box;
    box.left = std::clamp(static_cast<int>(std::floor(left)), 0, pixGetWidth(image));
    box.top = std::clamp(static_cast<int>(std::floor(top)), 0, pixGetHeight(image));
    box.right = std::clamp(static_cast<int>(std::ceil(right)), 0, pixGetWidth(image));
    box.bottom = std::clamp(static_cast<int>(std::ceil(bottom)), 0, pixGetHeight(image));
    if (box.right - box.left >= kMinSide && box.bottom - box.top >= kMinSide) boxes.push_back(box);
  }
  return boxes;
}

}  // namespace platform::tesseract_stand_in
