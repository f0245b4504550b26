// Bytes as UTF-8 text: each maximal ill-formed part, and each NUL, becomes one U+FFFD.

#include <gtest/gtest.h>

#include "shell/utf8.h"

namespace {

constexpr const char* R = "\xEF\xBF\xBD";

TEST(ReplaceInvalidUtf8, ReplacesEachIllFormedPartOnce) {
  const struct {
    std::string bytes, text;
  } cases[] = {
      {"/tmp/caf\xC3\xA9", "/tmp/caf\xC3\xA9"},                          // well formed, kept
      {"/tmp/caf\xE9", std::string("/tmp/caf") + R},                    // Latin-1 byte
      {"/a\xE2\x82/b", std::string("/a") + R + "/b"},                   // truncated sequence: one
      {"/a\xF0\x9F\x98", std::string("/a") + R},                        // truncated at the end
      {"/a\xC0\xAF", std::string("/a") + R + R},                        // overlong: no valid lead
      {"/a\xED\xA0\x80", std::string("/a") + R + R + R},                // surrogate
      {"/a\x80\x80", std::string("/a") + R + R},                        // lone continuation bytes
      {"/\xF0\x9F\x98\x80", "/\xF0\x9F\x98\x80"},                       // four bytes, kept
      {"\xFF\xFE", std::string(R) + R},                                 // never in UTF-8
      {std::string("a\0b", 3), std::string("a") + R + "b"},             // NUL: safe for C interfaces
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(shell::replace_invalid_utf8(c.bytes), c.text) << c.bytes;
}

}  // namespace
