#include "src/vision_ocr.h"

#include <charconv>
#include <cmath>

#include "platform/text_recognition.h"
#include "shell/json.h"

namespace quillory_app {
namespace {

// std::to_chars gives the shortest digits; the JSON form writes integral values with ".0" and the
// exponent without sign padding ("1e-8", not "1e-08").
std::string shortest_float(float value) {
  if (!std::isfinite(value)) return "null";
  char digits[32];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  std::string text(digits, end);
  const auto exponent = text.find('e');
  if (exponent == std::string::npos) {
    if (text.find('.') == std::string::npos) text += ".0";
    return text;
  }
  std::string mantissa = text.substr(0, exponent);
  std::string power = text.substr(exponent + 1);
  std::string sign;
  if (power.front() == '-' || power.front() == '+') {
    if (power.front() == '-') sign = "-";
    power.erase(0, 1);
  }
  power.erase(0, std::min(power.find_first_not_of('0'), power.size() - 1));
  return mantissa + "e" + sign + power;
}

}  // namespace

shell::Result<OcrResult> apple_vision_ocr(std::string path) {
  auto results = platform::text_recognizer().recognize(path);
  if (!results) return results.error();
  if (!*results) return OcrResult{};

  const std::vector<platform::TextObservation>& observations = **results;
  const std::size_t count = observations.size();
  OcrResult result;
  float sum = 0.0f;
  bool first_line = true;
  for (const platform::TextObservation& observation : observations) {
    if (observation.candidates.empty()) continue;  // counts in the divisor all the same
    const platform::RecognizedText& top = observation.candidates.front();
    if (!first_line) result.text += ' ';
    result.text += top.string;
    first_line = false;
    sum += top.confidence;
  }
  result.confidence = count == 0 ? 0.0f : sum / static_cast<float>(count);
  return result;
}

std::string write_ocr_result(OcrResult result) {
  // Replacing rather than refusing invalid UTF-8 keeps the writer total.
  const std::string text = shell::Json(std::move(result.text)).dump(-1, ' ', false, shell::Json::error_handler_t::replace);
  return "{\"text\":" + text + ",\"confidence\":" + shortest_float(result.confidence) + "}";
}

}  // namespace quillory_app
