#include "platform/linux/reading_order.h"

#include <algorithm>
#include <cstdlib>

namespace platform::tesseract_stand_in {
namespace {

using Indices = std::vector<std::size_t>;
using Lines = std::vector<Indices>;

// A gap between columns is at least this many times the median box height wide, and at least
// kMinColumnGap pixels: wider than the space between words or between a label and its value. (A
// box is about one and a half times as high as its text: a messenger's list and its open
// conversation are two and a half to three text heights apart.)
constexpr double kColumnGapHeights = 1.5;
constexpr int kMinColumnGap = 24;
// Columns have text side by side: at least this many boxes of the left part lie beside a box of
// the right part, overlapping it vertically by at least a quarter of the smaller height (columns'
// rows need not line up). A chat's bubbles never do, a mail's sender and date row does only once.
constexpr std::size_t kSideBySideRows = 2;
// A top bar is one row whose gap to the columns below is at least this share of its height.
constexpr double kTopBarGap = 0.5;
// A list row's time or unread count: at most this many times as wide as it is high, right-aligned
// with others of its kind to within a third of its height (at least kMinAlignment pixels).
constexpr int kTagWidthHeights = 6;
constexpr int kMinAlignment = 3;

int height_of(const LineBox& box) { return box.bottom - box.top; }

int vertical_overlap(const LineBox& a, const LineBox& b) {
  return std::min(a.bottom, b.bottom) - std::max(a.top, b.top);
}

bool same_row(const LineBox& a, const LineBox& b) {
  return 2 * vertical_overlap(a, b) > std::min(height_of(a), height_of(b));
}

bool beside(const LineBox& a, const LineBox& b) {
  return 4 * vertical_overlap(a, b) >= std::min(height_of(a), height_of(b));
}

// What each box of `region` spans across it as a part of its row: a list row's time and unread
// count, right-aligned far from the row's text, span the row with that text, so that the space
// between them is never taken for a gap between columns. They are told from a column's own short
// lines by being right-aligned with others of their kind at ragged left edges, each on the row of a
// text to its left, with no longer text of the region starting in between.
std::vector<LineBox> row_extents(const std::vector<LineBox>& boxes, const Indices& region) {
  std::vector<LineBox> extents = boxes;
  auto is_short = [&](std::size_t i) { return boxes[i].right - boxes[i].left <= kTagWidthHeights * height_of(boxes[i]); };
  const std::size_t none = boxes.size();
  // The nearest box on the left in the same row, if nothing but short boxes starts between them.
  std::vector<std::size_t> partner(boxes.size(), none);
  for (std::size_t i : region) {
    if (!is_short(i)) continue;
    std::size_t nearest = none;
    for (std::size_t j : region) {
      if (j != i && same_row(boxes[j], boxes[i]) && boxes[j].right <= boxes[i].left &&
          (nearest == none || boxes[j].right > boxes[nearest].right)) {
        nearest = j;
      }
    }
    if (nearest == none) continue;
    const bool clear = std::none_of(region.begin(), region.end(), [&](std::size_t k) {
      return !is_short(k) && boxes[k].left > boxes[nearest].right && boxes[k].left < boxes[i].left;
    });
    if (clear) partner[i] = nearest;
  }
  std::vector<std::size_t> owner(boxes.size());
  for (std::size_t i : region) {
    owner[i] = i;
    if (partner[i] == none) continue;
    const int tolerance = std::max(kMinAlignment, height_of(boxes[i]) / 3);
    int lowest_left = boxes[i].left, highest_left = boxes[i].left;
    bool aligned = false;
    for (std::size_t j : region) {
      if (j == i || partner[j] == none || same_row(boxes[i], boxes[j]) ||
          std::abs(boxes[j].right - boxes[i].right) > tolerance) {
        continue;
      }
      aligned = true;
      lowest_left = std::min(lowest_left, boxes[j].left);
      highest_left = std::max(highest_left, boxes[j].left);
    }
    if (aligned && highest_left - lowest_left > tolerance) owner[i] = partner[i];
  }
  auto root = [&](std::size_t i) {
    for (std::size_t steps = 0; owner[i] != i && steps < region.size(); ++steps) i = owner[i];
    return i;
  };
  for (std::size_t i : region) {
    LineBox& whole = extents[root(i)];
    whole.left = std::min(whole.left, boxes[i].left);
    whole.right = std::max(whole.right, boxes[i].right);
  }
  for (std::size_t i : region) extents[i] = extents[root(i)];
  return extents;
}

class Order {
 public:
  explicit Order(const std::vector<LineBox>& boxes) : boxes_(boxes) {
    std::vector<int> heights;
    for (const LineBox& box : boxes) heights.push_back(height_of(box));
    std::nth_element(heights.begin(), heights.begin() + heights.size() / 2, heights.end());
    min_gap_ = std::max(kMinColumnGap,
                       static_cast<int>(kColumnGapHeights * (heights.empty() ? 0 : heights[heights.size() / 2])));
  }

  void read(const Indices& region, Lines& out) const {
    if (region.size() <= 1) return rows(region, out);
    Indices left, right;
    const std::vector<Indices> bands = horizontal_bands(region);
    // A top bar above columns: read first, then the columns below it. Its text may well lie above
    // the gaps between the columns, which would otherwise put it into the first column.
    if (bands.size() > 1) {
      Indices rest;
      for (std::size_t i = 1; i < bands.size(); ++i) rest.insert(rest.end(), bands[i].begin(), bands[i].end());
      if (is_top_bar(bands[0], rest) && split_columns(rest, left, right)) {
        rows(bands[0], out);
        read(left, out);
        read(right, out);
        return;
      }
    }
    if (split_columns(region, left, right)) {
      read(left, out);
      read(right, out);
      return;
    }
    if (bands.size() == 1) return rows(region, out);
    for (const Indices& band : bands) read(band, out);
  }

 private:
  // Splits `region` at its first empty vertical gap from the left that has text side by side on
  // both sides: the leftmost column is read whole, then the rest. (A wider gap further right may
  // lie inside a later column, between a conversation's bubbles on the left and on the right.)
  bool split_columns(const Indices& region, Indices& left, Indices& right) const {
    const std::vector<LineBox> extents = row_extents(boxes_, region);
    Indices by_left = region;
    std::sort(by_left.begin(), by_left.end(), [&](auto a, auto b) { return extents[a].left < extents[b].left; });
    int reach = extents[by_left.front()].right;
    for (std::size_t i = 1; i < by_left.size(); ++i) {
      const LineBox& extent = extents[by_left[i]];
      if (extent.left - reach >= min_gap_ && side_by_side(by_left, i)) {
        left.assign(by_left.begin(), by_left.begin() + static_cast<std::ptrdiff_t>(i));
        right.assign(by_left.begin() + static_cast<std::ptrdiff_t>(i), by_left.end());
        return true;
      }
      reach = std::max(reach, extent.right);
    }
    return false;
  }

  bool side_by_side(const Indices& by_left, std::size_t split) const {
    std::size_t rows = 0;
    for (std::size_t i = 0; i < split && rows < kSideBySideRows; ++i) {
      for (std::size_t j = split; j < by_left.size(); ++j) {
        if (beside(boxes_[by_left[i]], boxes_[by_left[j]])) {
          ++rows;
          break;
        }
      }
    }
    return rows >= kSideBySideRows;
  }

  // The region cut at every height that no box covers, top first.
  std::vector<Indices> horizontal_bands(const Indices& region) const {
    Indices by_top = region;
    std::sort(by_top.begin(), by_top.end(), [&](auto a, auto b) { return boxes_[a].top < boxes_[b].top; });
    std::vector<Indices> bands;
    int reach = 0;
    for (std::size_t index : by_top) {
      const LineBox& box = boxes_[index];
      if (bands.empty() || box.top >= reach) bands.emplace_back();
      bands.back().push_back(index);
      reach = std::max(reach, box.bottom);
    }
    return bands;
  }

  bool is_top_bar(const Indices& band, const Indices& rest) const {
    int top = boxes_[band.front()].top, bottom = 0, below = boxes_[rest.front()].top;
    for (std::size_t i : band) {
      top = std::min(top, boxes_[i].top);
      bottom = std::max(bottom, boxes_[i].bottom);
      for (std::size_t j : band) {
        if (!same_row(boxes_[i], boxes_[j])) return false;
      }
    }
    for (std::size_t i : rest) below = std::min(below, boxes_[i].top);
    return below - bottom >= kTopBarGap * (bottom - top);
  }

  // The region's boxes as lines by vertical centre, each line's boxes left to right.
  void rows(const Indices& region, Lines& out) const {
    Indices by_centre = region;
    auto centre = [&](std::size_t i) { return boxes_[i].top + boxes_[i].bottom; };
    std::stable_sort(by_centre.begin(), by_centre.end(), [&](auto a, auto b) { return centre(a) < centre(b); });
    Lines lines;
    for (std::size_t index : by_centre) {
      auto line = std::find_if(lines.begin(), lines.end(), [&](const Indices& l) {
        return std::any_of(l.begin(), l.end(), [&](std::size_t other) { return same_row(boxes_[index], boxes_[other]); });
      });
      if (line == lines.end()) {
        lines.push_back({index});
      } else {
        line->push_back(index);
      }
    }
    for (Indices& line : lines) {
      std::sort(line.begin(), line.end(), [&](auto a, auto b) { return boxes_[a].left < boxes_[b].left; });
      out.push_back(std::move(line));
    }
  }

  const std::vector<LineBox>& boxes_;
  int min_gap_ = kMinColumnGap;
};

}  // namespace

std::vector<std::vector<std::size_t>> reading_order(const std::vector<LineBox>& boxes) {
  Lines lines;
  if (boxes.empty()) return lines;
  Indices all(boxes.size());
  for (std::size_t i = 0; i < all.size(); ++i) all[i] = i;
  Order(boxes).read(all, lines);
  return lines;
}

}  // namespace platform::tesseract_stand_in
