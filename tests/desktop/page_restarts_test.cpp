// When a window's page is loaded again after its web process ended.

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "shell/gtk/page_restarts.h"

namespace {

using shell::gtk::PageRestarts;
using std::chrono::milliseconds;
using namespace std::chrono_literals;

// Each case is a series of ends: the page either loaded and stayed up for up, or never arrived,
// and ended() must return the listed delay or none. The first case shows the base numbers: quick
// ends one to four wait 500, 1000, 2000 and 4000 ms and the fifth gets none; later cases show
// growth capped at 30000 ms, 10 s up breaking the row without resetting the delays, and 2 minutes
// up resetting both.
TEST(PageRestarts, EachEndWaitsLongerAndAPageThatKeepsEndingIsLeft) {
  struct End {
    std::optional<milliseconds> up;     // how long the page was up; none: it never arrived
    std::optional<milliseconds> delay;  // none: left for good
  };
  struct Case {
    const char* what;
    std::vector<End> ends;
  };
  const Case cases[] = {
      {"ends at once, over and over", {{0ms, 500ms}, {0ms, 1000ms}, {0ms, 2000ms}, {0ms, 4000ms}, {0ms, std::nullopt}}},
      {"ends before the page ever arrives",
       {{std::nullopt, 500ms}, {std::nullopt, 1000ms}, {std::nullopt, 2000ms}, {std::nullopt, 4000ms},
        {std::nullopt, std::nullopt}}},
      {"just short of steady still counts in a row",
       {{9999ms, 500ms}, {9999ms, 1000ms}, {9999ms, 2000ms}, {9999ms, 4000ms}, {9999ms, std::nullopt}}},
      {"a steady page ends the row, the delays keep growing",
       {{0ms, 500ms}, {0ms, 1000ms}, {0ms, 2000ms}, {10s, 4000ms}, {0ms, 8000ms}, {0ms, 16000ms}, {0ms, 30000ms},
        {0ms, std::nullopt}}},
      {"a page steady each time is reloaded for ever, at most half a minute later",
       {{0ms, 500ms}, {10s, 1000ms}, {10s, 2000ms}, {10s, 4000ms}, {10s, 8000ms}, {10s, 16000ms}, {10s, 30000ms},
        {10s, 30000ms}, {10s, 30000ms}}},
      {"a settled page starts the delays and the row afresh",
       {{0ms, 500ms}, {0ms, 1000ms}, {0ms, 2000ms}, {0ms, 4000ms}, {2min, 500ms}, {0ms, 1000ms}, {0ms, 2000ms},
        {0ms, 4000ms}, {0ms, std::nullopt}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PageRestarts restarts;
    // The clock starts at its epoch; only the time between calls matters.
    PageRestarts::Clock::time_point now{};
    for (std::size_t i = 0; i < c.ends.size(); ++i) {
      SCOPED_TRACE("end " + std::to_string(i + 1));
      const End& end = c.ends[i];
      if (end.up) {
        restarts.loaded(now);
        now += *end.up;
      } else {
        // With no loaded() call, even five minutes count as a quick end, as the second case
        // expects.
        now += 5min;  // long, but the page never arrived
      }
      const auto delay = restarts.ended(now);
      // Presence is compared first, so a value is only dereferenced when both sides have one.
      ASSERT_EQ(delay.has_value(), end.delay.has_value());
      if (delay) {
        EXPECT_EQ(std::chrono::duration_cast<milliseconds>(*delay), *end.delay);
      }
    }
  }
}

}  // namespace
