/*
 * A scripted recogniser that a test can catch halfway. recognize records the path and wakes any
 * wait_until_reading, then blocks while hold() is in force; release() clears the hold and wakes
 * it, and every recognition returns the scripted answer.
 */
#include "platform/testing/fake_text_recognizer.h"

namespace platform::testing {

void FakeTextRecognizer::script(shell::Result<TextObservations> answer) {
  std::lock_guard lock(mutex_);
  answer_ = std::move(answer);
}

void FakeTextRecognizer::hold() {
  std::lock_guard lock(mutex_);
  held_ = true;
}

void FakeTextRecognizer::release() {
  {
    std::lock_guard lock(mutex_);
    held_ = false;
  }
  // Notifies after the lock is dropped, so the woken recognitions can take it at once.
  changed_.notify_all();
}

void FakeTextRecognizer::wait_until_reading() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return !paths_.empty(); });
}

shell::Result<TextObservations> FakeTextRecognizer::recognize(const std::string& path) {
  std::unique_lock lock(mutex_);
  paths_.push_back(path);
  // Notifies before blocking, so wait_until_reading sees the path even while this call stays held.
  changed_.notify_all();
  changed_.wait(lock, [this] { return !held_; });
  return answer_;
}

void FakeTextRecognizer::prepare() {
  std::lock_guard lock(mutex_);
  ++preparations_;
}

std::vector<std::string> FakeTextRecognizer::paths() const {
  std::lock_guard lock(mutex_);
  return paths_;
}

int FakeTextRecognizer::preparations() const {
  std::lock_guard lock(mutex_);
  return preparations_;
}

}  // namespace platform::testing
