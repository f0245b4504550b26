#pragma once
// Corrections of a Latin-script line as the script model reads it. Private to the desktop
// recogniser.

#include <functional>
#include <string>

namespace platform::tesseract_stand_in {

// The line with the capital I that the model read as "l", "|" or "T" put back where only the I
// makes a word: "l'm", "T'll" and "|'d" (I'm, I'll, I'd); "lf" and "lt's" when they are no word
// of the lists and "if" and "it's" are; a lone "|" or "l" (not after a number: litres) before a
// word of the lists in small letters. Anything else, "l'école" and a pipe between commands among
// it, stays as it was read.
std::string mend_capital_i(const std::string& line, const std::function<bool(const std::string&)>& is_word);

}  // namespace platform::tesseract_stand_in
