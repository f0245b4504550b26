/*
 * Answers the system services from a script and records each call under one lock, so a test can
 * read back the order of calls from any thread.
 */
#include "platform/testing/fake_system.h"

namespace platform::testing {

void FakeSystem::script_preflight(std::vector<bool> answers) {
  std::lock_guard lock(mutex_);
  preflight_.assign(answers.begin(), answers.end());
}

bool FakeSystem::preflight_screen_capture_access() {
  std::lock_guard lock(mutex_);
  calls_.push_back("preflight");
  const bool answer = preflight_.front();
  // Pops only while another answer follows, so the last scripted answer repeats for every later
  // preflight.
  if (preflight_.size() > 1) preflight_.pop_front();
  return answer;
}

bool FakeSystem::request_screen_capture_access() {
  std::lock_guard lock(mutex_);
  calls_.push_back("request");
  return false;
}

OsVersion FakeSystem::operating_system_version() {
  std::lock_guard lock(mutex_);
  calls_.push_back("version");
  return version_;
}

std::vector<std::string> FakeSystem::calls() const {
  std::lock_guard lock(mutex_);
  return calls_;
}

}  // namespace platform::testing
