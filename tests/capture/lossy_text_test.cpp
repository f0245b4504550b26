// The capture path as text: each maximal ill-formed part of UTF-8 becomes one U+FFFD.

#include <gtest/gtest.h>

#include "src/capture.h"

namespace {

constexpr const char* R = "\xEF\xBF\xBD";

TEST(LossyText, ReplacesEachIllFormedPartOnce) {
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
  };
  for (const auto& c : cases) EXPECT_EQ(quillory_app::lossy_text(c.bytes), c.text) << c.bytes;
}

}  // namespace
