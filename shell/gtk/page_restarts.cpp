/*
 * Decides how long a page waits before loading again after its web process ends: 500 ms, then
 * doubling up to 30 s, and nothing from the fifth end in a row.
 */
#include "shell/gtk/page_restarts.h"

#include <algorithm>

namespace shell::gtk {

std::optional<PageRestarts::Clock::duration> PageRestarts::ended(Clock::time_point now) {
  const Clock::duration up = loaded_at_ ? now - *loaded_at_ : Clock::duration::zero();
  loaded_at_.reset();
  if (up >= kSettledFor) delay_ = kFirstDelay;
  if (up >= kSteadyFor) in_a_row_ = 0;
  if (++in_a_row_ >= kEndsInARow) return std::nullopt;
  const Clock::duration wait = delay_;
  delay_ = std::min<Clock::duration>(delay_ * 2, kLongestDelay);
  return wait;
}

}  // namespace shell::gtk
