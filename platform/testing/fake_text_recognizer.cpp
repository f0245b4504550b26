#include "platform/testing/fake_text_recognizer.h"

namespace platform::testing {

void FakeTextRecognizer::script(shell::Result<TextObservations> answer) {
  std::lock_guard lock(mutex_);
  answer_ = std::move(answer);
}

shell::Result<TextObservations> FakeTextRecognizer::recognize(const std::string& path) {
  std::lock_guard lock(mutex_);
  paths_.push_back(path);
  return answer_;
}

std::vector<std::string> FakeTextRecognizer::paths() const {
  std::lock_guard lock(mutex_);
  return paths_;
}

}  // namespace platform::testing
