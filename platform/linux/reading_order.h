#pragma once
// The reading order of the text boxes found on a screen. Private to the desktop recogniser.

#include <cstddef>
#include <vector>

#include "platform/linux/tesseract_image.h"

namespace platform::tesseract_stand_in {

// The boxes grouped into text lines, in reading order; each line lists its boxes' indices from left
// to right. Boxes that overlap vertically by more than half the smaller one's height form one line.
// Columns (a sidebar, a message list beside a reading pane) are read one after the other, left
// first: they are split on wide empty vertical gaps that have text side by side on both sides, so
// that a chat's alternating bubbles stay in their order. A list row's times and unread counts,
// right-aligned at the row's end, stay on its line rather than making a column. A top bar above
// columns comes first. Otherwise lines go by their vertical centre.
std::vector<std::vector<std::size_t>> reading_order(const std::vector<LineBox>& boxes);

}  // namespace platform::tesseract_stand_in
