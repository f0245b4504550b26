#include "shell/utf8.h"

#include <cstddef>

namespace shell {
namespace {

// A byte that may start a sequence: the sequence's length and the range allowed for its second
// byte (later bytes are always 80..BF). Length 0: the byte starts no sequence.
struct LeadByte {
  std::size_t length;
  unsigned char low, high;
};

LeadByte lead_byte(unsigned char b) {
  if (b == 0x00) return {0, 0, 0};
  if (b < 0x80) return {1, 0, 0};
  if (b >= 0xC2 && b <= 0xDF) return {2, 0x80, 0xBF};
  if (b == 0xE0) return {3, 0xA0, 0xBF};
  if (b == 0xED) return {3, 0x80, 0x9F};
  if (b >= 0xE1 && b <= 0xEF) return {3, 0x80, 0xBF};
  if (b == 0xF0) return {4, 0x90, 0xBF};
  if (b >= 0xF1 && b <= 0xF3) return {4, 0x80, 0xBF};
  if (b == 0xF4) return {4, 0x80, 0x8F};
  return {0, 0, 0};
}

constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";

}  // namespace

std::string replace_invalid_utf8(std::string_view bytes) {
  std::string text;
  text.reserve(bytes.size());
  std::size_t i = 0;
  while (i < bytes.size()) {
    const LeadByte lead = lead_byte(static_cast<unsigned char>(bytes[i]));
    if (lead.length == 0) {
      text += kReplacementCharacter;
      ++i;
      continue;
    }
    std::size_t n = 1;
    while (n < lead.length && i + n < bytes.size()) {
      const auto next = static_cast<unsigned char>(bytes[i + n]);
      const unsigned char low = n == 1 ? lead.low : 0x80, high = n == 1 ? lead.high : 0xBF;
      if (next < low || next > high) break;
      ++n;
    }
    if (n == lead.length) {
      text.append(bytes.substr(i, n));
    } else {
      text += kReplacementCharacter;
    }
    i += n;
  }
  return text;
}

}  // namespace shell
