#include "platform/linux/latin_words.h"

#include <algorithm>
#include <sstream>
#include <vector>

namespace platform::tesseract_stand_in {
namespace {

// How much wider than the word's other blanks (their median) a blank must be to be a word space.
constexpr double kWiderThanLetterBlanks = 1.6;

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

std::vector<std::string> words_of(const std::string& line) {
  std::vector<std::string> words;
  std::istringstream in(line);
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

std::string joined(const std::vector<std::string>& words) {
  std::string out;
  for (const std::string& word : words) out += (out.empty() ? "" : " ") + word;
  return out;
}

// The lists hold a word at the start of a sentence in small letters: "Reply" is "reply".
bool is_word_in_any_case(const std::string& word, const std::function<bool(const std::string&)>& is_word) {
  if (word.empty()) return false;
  if (is_word(word)) return true;
  if (word[0] < 'A' || word[0] > 'Z') return false;
  std::string lower = word;
  lower[0] = static_cast<char>(lower[0] - 'A' + 'a');
  return is_word(lower);
}

// Where `word` parts into two words: the number of its letters before the space, or 0.
std::size_t word_space_in(const ReadWord& word, const std::function<bool(const std::string&)>& is_word) {
  const std::vector<int>& blanks = word.blanks;
  // The letters' own blanks, two at least, tell how wide the word's letters stand apart.
  if (blanks.size() < 3 || blanks.size() + 1 != word.letters.size()) return 0;
  const auto widest = std::max_element(blanks.begin(), blanks.end());
  std::vector<int> others(blanks.begin(), widest);
  others.insert(others.end(), widest + 1, blanks.end());
  std::nth_element(others.begin(), others.begin() + others.size() / 2, others.end());
  const int usual = std::max(1, others[others.size() / 2]);
  if (*widest < kWiderThanLetterBlanks * usual) return 0;

  const std::size_t before = static_cast<std::size_t>(widest - blanks.begin()) + 1;
  std::string left, right;
  for (std::size_t i = 0; i < word.letters.size(); ++i) (i < before ? left : right) += word.letters[i];
  if (is_word_in_any_case(bare(left + right), is_word)) return 0;
  return is_word_in_any_case(bare(left), is_word) && is_word_in_any_case(bare(right), is_word) ? before : 0;
}

}  // namespace

std::string part_joined_words(const std::string& line, const std::function<std::vector<ReadWord>()>& words_read,
                              const std::function<bool(const std::string&)>& is_word) {
  std::vector<std::string> read = words_of(line);
  // Most lines are words of the lists alone: their letters' blanks are not looked at.
  if (std::none_of(read.begin(), read.end(), [&](const std::string& word) {
        return bare(word).size() >= 4 && !is_word_in_any_case(bare(word), is_word);
      })) {
    return line;
  }
  const std::vector<ReadWord> words = words_read();
  if (read.size() != words.size()) return line;
  bool parted = false;
  for (std::size_t i = 0; i < words.size(); ++i) {
    std::string letters;
    for (const std::string& letter : words[i].letters) letters += letter;
    if (letters != read[i]) return line;
    if (const std::size_t before = word_space_in(words[i], is_word)) {
      std::size_t at = 0;
      for (std::size_t k = 0; k < before; ++k) at += words[i].letters[k].size();
      read[i].insert(at, " ");
      parted = true;
    }
  }
  return parted ? joined(read) : line;
}

std::string mend_capital_i(const std::string& line, const std::function<bool(const std::string&)>& is_word) {
  std::vector<std::string> words = words_of(line);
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
  return mended ? joined(words) : line;
}

}  // namespace platform::tesseract_stand_in
