#pragma once
// Waiting in tests for a condition that another thread or process brings about.

#include <chrono>
#include <thread>

namespace test_support {

// How long a test waits for any one condition: long enough for a machine that is busy several
// times over; a wait ends as soon as its condition holds.
inline constexpr std::chrono::seconds kPatience{120};

// Polls `holds` until it gives true or kPatience has passed; gives its last answer.
template <class Condition>
bool eventually(Condition&& holds, std::chrono::milliseconds every = std::chrono::milliseconds(20)) {
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  while (!holds()) {
    if (std::chrono::steady_clock::now() >= deadline) return holds();
    std::this_thread::sleep_for(every);
  }
  return true;
}

}  // namespace test_support
