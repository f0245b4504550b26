#pragma once
// A scripted double of the text recogniser, installed for the life of the object.

#include <mutex>
#include <string>
#include <vector>

#include "platform/text_recognition.h"

namespace platform::testing {

class FakeTextRecognizer final : public TextRecognizer {
 public:
  FakeTextRecognizer() : guard_(*this) {}

  // The answer to every later recognition.
  void script(shell::Result<TextObservations> answer);

  shell::Result<TextObservations> recognize(const std::string& path) override;
  void prepare() override {}

  // The paths asked for, in order.
  std::vector<std::string> paths() const;

 private:
  mutable std::mutex mutex_;
  shell::Result<TextObservations> answer_{TextObservations{}};
  std::vector<std::string> paths_;
  ScopedTextRecognizer guard_;
};

}  // namespace platform::testing
