// Recognition by the desktop stand-in on small images that the test renders with ImageMagick.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "src/process.h"
#include "src/vision_ocr.h"

namespace {

namespace fs = std::filesystem;
using quillory_app::apple_vision_ocr;

constexpr const char* kLatinFont = "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf";
constexpr const char* kCjkFont = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";

class Recognition : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::string pattern = (fs::temp_directory_path() / "quillory-ocr-XXXXXX").string();
    directory_ = mkdtemp(pattern.data());
  }
  static void TearDownTestSuite() { fs::remove_all(directory_); }

  // Renders `lines` (one per line) in `font` at 20 pt, `fill` on `background`, as a PNG.
  static fs::path render(const std::string& name, const std::string& lines, const char* font,
                         const std::string& fill = "black", const std::string& background = "white") {
    const fs::path file = directory_ / (name + ".png");
    auto status = quillory_app::process::run_and_wait(
        "convert", {"-background", background, "-fill", fill, "-font", font, "-pointsize", "20", "-bordercolor",
                    background, "label:" + lines, "-border", "24", file.string()});
    EXPECT_TRUE(status && status->success()) << "convert could not render " << name;
    return file;
  }

  static fs::path directory_;
};

fs::path Recognition::directory_;

TEST_F(Recognition, ReadsEachLineAndJoinsThemWithOneSpace) {
  const struct {
    const char* name;
    const char* lines;
    const char* font;
    const char* fill;
    const char* background;
    const char* text;
  } cases[] = {
      {"one_line", "Meeting moved to Thursday", kLatinFont, "black", "white", "Meeting moved to Thursday"},
      {"three_lines", "Are you free tonight?\nDinner at seven\nBring the tickets", kLatinFont, "black", "white",
       "Are you free tonight? Dinner at seven Bring the tickets"},
      {"white_on_blue", "See you at the station", kLatinFont, "white", "#1a73e8", "See you at the station"},
      {"pale_on_dark", "Archived conversations", kLatinFont, "#b5bac1", "#1e1f22", "Archived conversations"},
      {"japanese", "明日の会議は三時からです", kCjkFont, "black", "white", "明日の会議は三時からです"},
      // Read after a Japanese image: Latin lines must not keep the Japanese reading.
      {"latin_after_japanese", "Yes, see you at the cafe near the station.\nNo problem, have a good evening.", kLatinFont,
       "black", "white", "Yes, see you at the cafe near the station. No problem, have a good evening."},
      {"latin_line_beside_japanese", "Inbox\n明日の会議は三時からです", kCjkFont, "black", "white",
       "Inbox 明日の会議は三時からです"},
      {"transparent_background", "Window without a shadow", kLatinFont, "black", "none", "Window without a shadow"},
  };
  for (const auto& c : cases) {
    auto result = apple_vision_ocr(render(c.name, c.lines, c.font, c.fill, c.background).string());
    ASSERT_TRUE(result) << c.name << ": " << result.error().message;
    EXPECT_EQ(result->text, c.text) << c.name;
    EXPECT_GT(result->confidence, 0.5f) << c.name;
    EXPECT_LE(result->confidence, 1.0f) << c.name;
  }
}

TEST_F(Recognition, ImageWithoutTextGivesEmptyTextAndZero) {
  const fs::path blank = directory_ / "blank.png";
  auto status = quillory_app::process::run_and_wait("convert", {"-size", "400x120", "xc:#f4f4f4", blank.string()});
  ASSERT_TRUE(status && status->success());
  auto result = apple_vision_ocr(blank.string());
  ASSERT_TRUE(result) << result.error().message;
  EXPECT_EQ(quillory_app::write_ocr_result(*result), R"({"text":"","confidence":0.0})");
}

TEST_F(Recognition, UnreadableFilesGiveAnErrorNamingTheFileAndTheReason) {
  const fs::path text_file = directory_ / "notes.png";
  std::ofstream(text_file) << "not an image at all\n";
  const struct {
    fs::path path;
    const char* reason;
  } cases[] = {
      {directory_ / "missing.png", "No such file or directory"},
      {text_file, "not an image"},
      {directory_, "Is a directory"},
  };
  for (const auto& c : cases) {
    auto result = apple_vision_ocr(c.path.string());
    ASSERT_FALSE(result) << c.path;
    EXPECT_NE(result.error().message.find(c.path.string()), std::string::npos) << result.error().message;
    EXPECT_NE(result.error().message.find(c.reason), std::string::npos) << result.error().message;
  }
}

}  // namespace
