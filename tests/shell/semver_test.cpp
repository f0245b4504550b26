/*
 * Tests shell::SemVer::parse on well-formed versions, checking each field and that to_string
 * reproduces the input exactly. It also tests a list of malformed strings that must all be
 * refused: missing or extra parts, leading zeros, empty or zero-padded numeric identifiers, empty
 * suffixes, non-digits, a value too large for 64 bits, and leading whitespace.
 */
#include <gtest/gtest.h>

#include "shell/semver.h"

namespace {

TEST(SemVer, ParsesAndWritesBack) {
  struct Case {
    const char* text;
    std::uint64_t major, minor, patch;
    const char* pre;
    const char* build;
  };
  const Case cases[] = {
      {"0.3.8", 0, 3, 8, "", ""},
      {"13.0.0", 13, 0, 0, "", ""},
      {"1.2.3-alpha.1", 1, 2, 3, "alpha.1", ""},
      {"1.2.3+build.5", 1, 2, 3, "", "build.5"},
      {"1.2.3-rc.1+sha.0abc", 1, 2, 3, "rc.1", "sha.0abc"},
  };
  for (const auto& c : cases) {
    auto v = shell::SemVer::parse(c.text);
    ASSERT_TRUE(v.ok()) << c.text;
    EXPECT_EQ(v->major, c.major);
    EXPECT_EQ(v->minor, c.minor);
    EXPECT_EQ(v->patch, c.patch);
    EXPECT_EQ(v->pre_release, c.pre);
    EXPECT_EQ(v->build, c.build);
    EXPECT_EQ(v->to_string(), c.text);
  }
}

TEST(SemVer, RefusesMalformedVersions) {
  for (const char* text : {"", "1.2", "1.2.3.4", "01.2.3", "1.2.3-", "1.2.3-01", "1.2.3+", "a.b.c", "1.2.3-a..b",
                           "1.2.-3", "99999999999999999999.0.0", " 1.2.3"}) {
    EXPECT_FALSE(shell::SemVer::parse(text).ok()) << text;
  }
}

}  // namespace
