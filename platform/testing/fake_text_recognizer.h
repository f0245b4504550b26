#pragma once
// A scripted double of the text recogniser, installed for the life of the object.

#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "platform/text_recognition.h"

namespace platform::testing {

class FakeTextRecognizer final : public TextRecognizer {
 public:
  // The answer to every later recognition.
  void script(shell::Result<TextObservations> answer);
  // From now on each recognition waits, once it has begun, until release().
  void hold();
  void release();
  // Waits until a recognition has begun (and, when held, waits for its release).
  void wait_until_reading();

  shell::Result<TextObservations> recognize(const std::string& path) override;
  void prepare() override;

  // The paths asked for, in order, and how often the engines were asked to load.
  std::vector<std::string> paths() const;
  int preparations() const;

 private:
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  shell::Result<TextObservations> answer_{TextObservations{}};
  std::vector<std::string> paths_;
  int preparations_ = 0;
  bool held_ = false;
  // Last, so that it is removed before the rest is torn down.
  ScopedTextRecognizer installed_{*this};
};

}  // namespace platform::testing
