#pragma once
// Corrections of a Latin-script line as the script model reads it. Private to the desktop
// recogniser.

#include <functional>
#include <string>
#include <vector>

namespace platform::tesseract_stand_in {

// The line with the capital I that the model read as "l", "|" or "T" put back where only the I
// makes a word: "l'm", "T'll" and "|'d" (I'm, I'll, I'd); "lf" and "lt's" when they are no word
// of the lists and "if" and "it's" are; a lone "|" or "l" (not after a number: litres) before a
// word of the lists in small letters. Anything else, "l'école" and a pipe between commands among
// it, stays as it was read.
std::string mend_capital_i(const std::string& line, const std::function<bool(const std::string&)>& is_word);

// A word of a line as the model read it: its letters and the blank columns between each two.
struct ReadWord {
  std::vector<std::string> letters;
  std::vector<int> blanks;  // blanks[i] lies between letters[i] and letters[i + 1]
};

// The line with the word spaces put back that the model read as none, as it does with narrow
// spaces in small text ("atthe", "Replyall"): a word that is no word of the lists is parted at its
// widest blank when that is clearly wider than the word's other blanks and both parts are words of
// the lists. `words_read` gives the line's words in order, asked only for a line with a word that
// no list holds; a line that they do not spell stays as read.
std::string part_joined_words(const std::string& line, const std::function<std::vector<ReadWord>()>& words_read,
                              const std::function<bool(const std::string&)>& is_word);

}  // namespace platform::tesseract_stand_in
