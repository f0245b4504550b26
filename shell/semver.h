/*
 * Holds a semantic version as three 64-bit counters and two text labels, with parsing from and
 * printing to text.
 */
#pragma once
// Semantic versions (major.minor.patch[-pre-release][+build]).

#include <cstdint>
#include <string>
#include <string_view>

#include "shell/result.h"

namespace shell {

struct SemVer {
  std::uint64_t major = 0;
  std::uint64_t minor = 0;
  std::uint64_t patch = 0;
  std::string pre_release;  // empty: none
  std::string build;        // empty: none

  static Result<SemVer> parse(std::string_view text);
  std::string to_string() const;
  // Defaulted, so versions that differ only in build compare unequal.
  bool operator==(const SemVer&) const = default;
};

}  // namespace shell
