#pragma once
// A scripted double of the system services, installed for the life of the object.

#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "platform/system.h"

namespace platform::testing {

class FakeSystem final : public System {
 public:
  // Answers of the preflight, in order; the last one repeats.
  void script_preflight(std::vector<bool> answers);
  void set_version(OsVersion version) { version_ = version; }

  bool preflight_screen_capture_access() override;
  bool request_screen_capture_access() override;
  OsVersion operating_system_version() override;

  // Every call in order: "preflight", "request", "version".
  std::vector<std::string> calls() const;

 private:
  mutable std::mutex mutex_;
  std::deque<bool> preflight_{true};
  OsVersion version_{13, 0, 0};
  std::vector<std::string> calls_;
  // Last, so that it is removed before the rest is torn down.
  ScopedSystem installed_{*this};
};

}  // namespace platform::testing
