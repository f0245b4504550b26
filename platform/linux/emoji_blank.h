#pragma once
// Emoji in a text line, found by their colours and blanked before the line is read: the line models
// know no emoji and read each one as two or three signs that are not in the text.

struct Pix;

namespace platform::tesseract_stand_in {

// Paints with the background colour every glyph-sized, solidly filled blob of `line` (32-bit RGB, one
// text line) whose colours lie off the way from the background to the text's own colour. Text in
// any one colour on any one background keeps every pixel.
void blank_emoji(Pix* line);

}  // namespace platform::tesseract_stand_in
