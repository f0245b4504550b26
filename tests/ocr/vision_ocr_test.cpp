// apple_vision_ocr over scripted observations, and the JSON form of its result.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/testing/fake_text_recognizer.h"
#include "src/vision_ocr.h"

namespace {

using platform::RecognizedText;
using platform::TextObservation;
using platform::TextObservations;
using quillory_app::apple_vision_ocr;
using quillory_app::OcrResult;
using quillory_app::write_ocr_result;

// The fake recognizer lives for the whole test and records every image path that apple_vision_ocr
// passes to it.
TEST(AppleVisionOcr, JoinsTopCandidatesAndAveragesOverEveryObservation) {
  platform::testing::FakeTextRecognizer recognizer;
  // The middle line has no reading: it adds nothing to the text or the sum, but counts.
  recognizer.script(TextObservations{{
      TextObservation{{RecognizedText{" Hi there", 0.9f}, RecognizedText{"Hi the re", 0.5f}}},
      TextObservation{},
      TextObservation{{RecognizedText{"see you ", 0.7f}}},
  }});
  auto result = apple_vision_ocr("/tmp/quillory_last_capture.png");
  ASSERT_TRUE(result) << result.error().message;
  // Only each observation's first candidate is used: " Hi there" and "see you " joined by one
  // space; the empty middle observation adds no extra separator.
  EXPECT_EQ(result->text, " Hi there see you ");  // no trimming
  // The divisor counts every observation, including the one with no candidates: (0.9 + 0.7) / 3,
  // about 0.533.
  EXPECT_EQ(result->confidence, (0.9f + 0.7f) / 3.0f);
  EXPECT_EQ(recognizer.paths(), std::vector<std::string>{"/tmp/quillory_last_capture.png"});
}

TEST(AppleVisionOcr, NoObservationsOrNoResultsGiveEmptyTextAndZero) {
  platform::testing::FakeTextRecognizer recognizer;
  // The first answer holds an empty list and the second is default-constructed; each must give
  // empty text and a confidence of exactly 0.
  for (const TextObservations& answer : {TextObservations{std::vector<TextObservation>{}}, TextObservations{}}) {
    recognizer.script(answer);
    auto result = apple_vision_ocr("image.png");
    ASSERT_TRUE(result);
    EXPECT_EQ(result->text, "");
    EXPECT_EQ(result->confidence, 0.0f);
  }
}

TEST(AppleVisionOcr, RecogniserErrorIsTheAnswerUnchanged) {
  platform::testing::FakeTextRecognizer recognizer;
  // The recognizer's error text must come back byte for byte, leading spaces and trailing newline
  // included.
  recognizer.script(shell::fail("  The file couldn't be opened.\n"));
  auto result = apple_vision_ocr("gone.png");
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error().message, "  The file couldn't be opened.\n");
}

// The confidence is written as the shortest decimal that reads back to the same float; whole
// values gain ".0", tiny values use exponent form, and NaN or infinity become null because JSON
// has no literal for them.
TEST(WriteOcrResult, ConfidenceInShortestFloatFormAndNullWhenNotFinite) {
  const struct {
    float confidence;
    const char* written;
  } cases[] = {
      {0.0f, "0.0"},
      {1.0f, "1.0"},
      {0.1f, "0.1"},
      {0.95f, "0.95"},
      {1e-8f, "1e-8"},
      {0.33333334f, "0.33333334"},
      {(0.9f + 0.7f) / 3.0f, "0.5333333"},
      {std::numeric_limits<float>::quiet_NaN(), "null"},
      {std::numeric_limits<float>::infinity(), "null"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(write_ocr_result(OcrResult{"", c.confidence}), std::string("{\"text\":\"\",\"confidence\":") + c.written + "}")
        << c.written;
    // What is written reads back as the same float.
    if (std::isfinite(c.confidence)) {
      EXPECT_EQ(std::strtof(c.written, nullptr), c.confidence) << c.written;
    }
  }
}

TEST(WriteOcrResult, TextEscapedAsJsonRequiresAndOtherwiseUtf8) {
  EXPECT_EQ(write_ocr_result(OcrResult{"say \"hi\"\\ now\n\t\x01 caf\xC3\xA9 \xE6\x97\xA5", 0.5f}),
            "{\"text\":\"say \\\"hi\\\"\\\\ now\\n\\t\\u0001 caf\xC3\xA9 \xE6\x97\xA5\",\"confidence\":0.5}");
}

}  // namespace
