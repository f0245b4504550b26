// The capture path as text: the path's own bytes, invalid UTF-8 replaced (the cases: tests/shell).

#include <gtest/gtest.h>

#include "src/capture.h"

namespace {

TEST(LossyText, IsThePathsBytesWithInvalidUtf8Replaced) {
  EXPECT_EQ(quillory_app::lossy_text("/tmp/caf\xC3\xA9/x.png"), "/tmp/caf\xC3\xA9/x.png");
  EXPECT_EQ(quillory_app::lossy_text("/tmp/caf\xE9/x.png"), "/tmp/caf\xEF\xBF\xBD/x.png");
}

}  // namespace
