#pragma once
// When a window's page is loaded again after its web process ended. Each end waits longer before
// the next load, and a page that keeps ending is left for good: a process that is killed or
// crashes at once is not started again and again, and every start is a moment the program cannot
// survive a death in (WebKit aborts the whole program when a web process dies before it has
// reported to it).

#include <chrono>
#include <optional>

namespace shell::gtk {

class PageRestarts {
 public:
  using Clock = std::chrono::steady_clock;

  static constexpr std::chrono::milliseconds kFirstDelay{500};
  static constexpr std::chrono::seconds kLongestDelay{30};
  // A page that stayed up this long ends the run of ends in a row...
  static constexpr std::chrono::seconds kSteadyFor{10};
  // ...and one that stayed up this long starts the delays from the first again.
  static constexpr std::chrono::minutes kSettledFor{2};
  // This many ends in a row, each before the page stayed up for kSteadyFor, and it is left.
  static constexpr int kEndsInARow = 5;

  // The page's content has arrived (a load was committed).
  void loaded(Clock::time_point now) { loaded_at_ = now; }

  // The page's web process has ended: how long to wait before loading the page again, or nothing
  // once it has ended too often in a row.
  std::optional<Clock::duration> ended(Clock::time_point now);

 private:
  std::optional<Clock::time_point> loaded_at_;  // since the last load; none once its process ended
  int in_a_row_ = 0;
  Clock::duration delay_ = kFirstDelay;
};

}  // namespace shell::gtk
