#include "platform/linux/text_detector.h"

#include <leptonica/allheaders.h>

#include <algorithm>
#include <cmath>
#include <opencv2/core.hpp>
#include <opencv2/dnn.hpp>
#include <opencv2/imgproc.hpp>

namespace platform::tesseract_stand_in {
namespace {

// The model takes any side that is a multiple of 32; the longest is capped so that a huge capture
// costs bounded time and memory.
constexpr int kSideStep = 32;
constexpr int kMaxSide = 2048;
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
// The size of the first run, at loading: large enough that the layers' buffers and the thread pool
// are set up as a capture needs them.
constexpr int kWarmUpSide = 20 * kSideStep;

int step_side(double side) {
  return std::max(kSideStep, static_cast<int>(std::lround(side / kSideStep)) * kSideStep);
}

// The image as the model's input: B, G, R planes of normalised floats, resized to multiples of 32.
cv::Mat input_blob(Pix* image, cv::Size& size) {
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
  size = cv::Size(std::min(kMaxSide, step_side(width * scale)), std::min(kMaxSide, step_side(height * scale)));
  cv::Mat resized;
  cv::resize(bgr, resized, size, 0, 0, cv::INTER_LINEAR);
  const int dims[] = {1, 3, size.height, size.width};
  cv::Mat blob(4, dims, CV_32F);
  for (int c = 0; c < 3; ++c) {
    float* plane = blob.ptr<float>(0, c);
    for (int y = 0; y < size.height; ++y) {
      const auto* row = resized.ptr<cv::Vec3b>(y);
      float* out = plane + static_cast<std::size_t>(y) * size.width;
      for (int x = 0; x < size.width; ++x) out[x] = (row[x][c] / 255.0f - kMean[c]) / kStd[c];
    }
  }
  return blob;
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
  cv::Size size;
  cv::Mat blob = input_blob(image, size);
  cv::Mat output;
  try {
    net_->net.setInput(blob);
    output = net_->net.forward();
  } catch (const cv::Exception&) {
    return {};
  }
  if (output.dims != 4 || output.size[2] != size.height || output.size[3] != size.width) return {};
  const cv::Mat probability(size.height, size.width, CV_32F, output.ptr<float>(0, 0));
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
