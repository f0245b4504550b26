/*
 * Parses and prints semantic versions in the form major.minor.patch, with an optional pre-release
 * after '-' and optional build metadata after '+'. Parsing peels off the build first and then the
 * pre-release, and checks each with the identifier rules. The remaining core must be exactly three
 * numbers. to_string rebuilds the text from the parsed fields.
 */
#include "shell/semver.h"

#include <charconv>
#include <vector>

namespace shell {
namespace {

bool is_alnum_or_hyphen(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
}

bool all_digits(std::string_view s) {
  for (char c : s) {
    if (c < '0' || c > '9') return false;
  }
  // An empty string is not a number.
  return !s.empty();
}

// Every separator yields a part, including empty ones: "1..2" gives "1", "" and "2", and "" gives
// a single empty part.
std::vector<std::string_view> split(std::string_view s, char sep) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (;;) {
    std::size_t end = s.find(sep, start);
    parts.push_back(s.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) return parts;
    start = end + 1;
  }
}

// A numeric identifier: digits without a leading zero, fitting 64 bits.
bool parse_number(std::string_view s, std::uint64_t& out) {
  // "0" is allowed, but "01" is refused.
  if (!all_digits(s) || (s.size() > 1 && s[0] == '0')) return false;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  // from_chars reports a value too large for 64 bits as an error, so "18446744073709551616" is
  // refused.
  return ec == std::errc() && end == s.data() + s.size();
}

// Build metadata passes false here, because it may have leading zeros; pre-release identifiers
// pass true.
bool valid_identifiers(std::string_view s, bool numeric_without_leading_zero) {
  for (std::string_view id : split(s, '.')) {
    if (id.empty()) return false;
    for (char c : id) {
      if (!is_alnum_or_hyphen(c)) return false;
    }
    if (numeric_without_leading_zero && all_digits(id) && id.size() > 1 && id[0] == '0') return false;
  }
  return true;
}

}  // namespace

Result<SemVer> SemVer::parse(std::string_view text) {
  const std::string original(text);
  SemVer v;
  // The build is cut off first, so a hyphen inside the build is not taken as the pre-release:
  // "1.2.3-rc.1+b-7" gives build "b-7" and pre-release "rc.1".
  if (auto plus = text.find('+'); plus != std::string_view::npos) {
    v.build = std::string(text.substr(plus + 1));
    text = text.substr(0, plus);
    if (!valid_identifiers(v.build, false)) return fail("invalid build metadata in version " + original);
  }
  // The first '-' ends the core; any later hyphens stay inside the pre-release, as in "1.0.0-x-y"
  // giving "x-y".
  if (auto dash = text.find('-'); dash != std::string_view::npos) {
    v.pre_release = std::string(text.substr(dash + 1));
    text = text.substr(0, dash);
    if (!valid_identifiers(v.pre_release, true)) return fail("invalid pre-release in version " + original);
  }
  auto core = split(text, '.');
  if (core.size() != 3 || !parse_number(core[0], v.major) || !parse_number(core[1], v.minor) ||
      !parse_number(core[2], v.patch)) {
    return fail("invalid version " + original + ": expected major.minor.patch");
  }
  return v;
}

// Empty parts are left out, so a version with neither part prints as "1.2.3".
std::string SemVer::to_string() const {
  std::string s = std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch);
  if (!pre_release.empty()) s += "-" + pre_release;
  if (!build.empty()) s += "+" + build;
  return s;
}

}  // namespace shell
