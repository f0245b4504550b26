/*
 * Keeps the benchmark's own recogniser alive in two file-scope pointers: the LineRecognizer and
 * the ScopedTextRecognizer built on it. The scope is reset before the recogniser it refers to,
 * both on replacement and on drop.
 */
#include "bench/ocr/bench_recognizer.h"

#include <memory>
#include <sstream>

#include "platform/linux/line_recognizer.h"

namespace bench {
namespace {
std::unique_ptr<platform::ScopedTextRecognizer> installed;
std::unique_ptr<platform::LineRecognizer> own;
}  // namespace

void press_hot_key() { platform::text_recognizer().prepare(); }

void use_own_recognizer(int idle_seconds, const std::string& models) {
  auto options = platform::default_line_recognizer_options();
  options.idle_release = std::chrono::seconds(idle_seconds);
  std::istringstream names(models);
  std::string name;
  // Names beyond the model slots are ignored, missing ones keep their defaults, and an empty
  // string changes none.
  for (std::size_t i = 0; i < options.models.size() && std::getline(names, name, ','); ++i) options.models[i] = name;
  installed.reset();
  own = std::make_unique<platform::LineRecognizer>(options);
  installed = std::make_unique<platform::ScopedTextRecognizer>(*own);
}

void drop_own_recognizer() {
  installed.reset();
  own.reset();
}

}  // namespace bench
