#include "platform/linux/latin_words.h"

#include <sstream>
#include <vector>

namespace platform::tesseract_stand_in {
namespace {

bool is_lower(char c) { return c >= 'a' && c <= 'z'; }

// The word without the signs that may follow it in a sentence.
std::string bare(const std::string& word) {
  const auto end = word.find_last_not_of(".,;:!?)\"");
  return end == std::string::npos ? std::string() : word.substr(0, end + 1);
}

bool is_lower_word(const std::string& word) {
  if (word.empty()) return false;
  for (char c : word) {
    if (!is_lower(c) && c != '\'') return false;
  }
  return true;
}

// "2,5" or "10": a lone "l" after it is a litre.
bool is_number(const std::string& word) {
  return !word.empty() && word.find_first_not_of("0123456789.,") == std::string::npos;
}

// "l'm", "T’ll", "|'d": an I and the contraction of "am", "will", "would", "have".
bool is_contraction_of_i(const std::string& word) {
  if (word.empty() || (word[0] != 'l' && word[0] != '|' && word[0] != 'T')) return false;
  for (const std::string apostrophe : {"'", "\u2019"}) {
    if (word.compare(1, apostrophe.size(), apostrophe) != 0) continue;
    const std::string rest = word.substr(1 + apostrophe.size());
    return rest == "m" || rest == "d" || rest == "ll" || rest == "ve";
  }
  return false;
}

}  // namespace

std::string mend_capital_i(const std::string& line, const std::function<bool(const std::string&)>& is_word) {
  std::vector<std::string> words;
  std::istringstream in(line);
  for (std::string word; in >> word;) words.push_back(word);
  bool mended = false;
  for (std::size_t i = 0; i < words.size(); ++i) {
    std::string& word = words[i];
    const std::string core = bare(word);
    const std::string after = word.substr(core.size());
    if (is_contraction_of_i(core)) {
      word = "I" + core.substr(1) + after;
      mended = true;
    } else if (core == "|" || (core == "l" && (i == 0 || !is_number(words[i - 1])))) {
      if (i + 1 < words.size() && is_lower_word(bare(words[i + 1])) && is_word(bare(words[i + 1]))) {
        word = "I" + after;
        mended = true;
      }
    } else if (core.size() >= 2 && (core[0] == 'l' || core[0] == '|') && is_lower_word(core.substr(1)) &&
               !is_word(core) && is_word("i" + core.substr(1))) {
      word = "I" + core.substr(1) + after;
      mended = true;
    }
  }
  if (!mended) return line;
  std::string out;
  for (const std::string& word : words) out += (out.empty() ? "" : " ") + word;
  return out;
}

}  // namespace platform::tesseract_stand_in
