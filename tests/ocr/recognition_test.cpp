// Recognition by the desktop stand-in on images that the test renders with ImageMagick: its text
// detector, its reading order, its languages, its limits on what it reads, and its engines' life.

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <thread>

#include "platform/linux/latin_words.h"
#include "platform/linux/line_recognizer.h"
#include "platform/linux/reading_order.h"
#include "platform/linux/tesseract_image.h"
#include "platform/linux/text_detector.h"
#include "src/process.h"
#include "src/vision_ocr.h"

namespace {

namespace fs = std::filesystem;
using platform::tesseract_stand_in::LineBox;
using quillory_app::apple_vision_ocr;

constexpr const char* kLatinFont = "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf";
constexpr const char* kCjkFont = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
constexpr const char* kCjkBoldFont = "/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc";

class Recognition : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::string pattern = (fs::temp_directory_path() / "quillory-ocr-XXXXXX").string();
    directory_ = mkdtemp(pattern.data());
  }
  static void TearDownTestSuite() { fs::remove_all(directory_); }

  static fs::path convert(const std::string& name, std::vector<std::string> args) {
    const fs::path file = directory_ / (name + ".png");
    args.push_back(file.string());
    auto status = quillory_app::process::run_and_wait("convert", args);
    EXPECT_TRUE(status && status->success()) << "convert could not render " << name;
    return file;
  }

  // Renders `lines` (one per line) in `font` at 20 pt, `fill` on `background`, as a PNG.
  static fs::path render(const std::string& name, const std::string& lines, const char* font,
                         const std::string& fill = "black", const std::string& background = "white") {
    return convert(name, {"-background", background, "-fill", fill, "-font", font, "-pointsize", "20", "-bordercolor",
                          background, "label:" + lines, "-border", "24"});
  }

  // A whole mail screen: a top bar, a dark sidebar, a message list and a reading pane.
  static fs::path render_screen() {
    return convert("screen", {"-size", "1100x520", "xc:white", "-font", kLatinFont, "-pointsize", "16",
                              "-fill", "#e8eaed", "-draw", "rectangle 0,0 1100,44",
                              "-fill", "#202124", "-annotate", "+16+29", "Mail",
                              "-fill", "#80868b", "-annotate", "+400+29", "Search mail",
                              "-fill", "#1e1f22", "-draw", "rectangle 0,44 200,520",
                              "-fill", "#b5bac1", "-annotate", "+24+90", "Inbox", "-annotate", "+24+130", "Archive",
                              "-annotate", "+24+170", "Drafts",
                              "-fill", "#202124", "-annotate", "+230+90", "Ann Whitfield",
                              "-fill", "#5f6368", "-annotate", "+230+116", "Lunch tomorrow",
                              "-fill", "#202124", "-annotate", "+230+170", "David Chen",
                              "-fill", "#5f6368", "-annotate", "+230+196", "Budget review",
                              "-fill", "#dadce0", "-draw", "line 480,44 480,520",
                              "-fill", "#202124", "-annotate", "+510+90", "Budget review moved to Thursday",
                              "-annotate", "+510+130", "Please send your forecasts by noon.",
                              "-annotate", "+510+160", "Thanks, David"});
  }

  static fs::path directory_;
};

fs::path Recognition::directory_;

// Loading engines takes seconds on a quiet machine and many times that on a busy one.
bool eventually(const std::function<bool()>& holds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(5);
  while (!holds()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

TEST_F(Recognition, TheRewrittenDetectorLoadsAndFindsEachLine) {
  auto detector = platform::tesseract_stand_in::TextDetector::load(
      platform::default_line_recognizer_options().detector_model);
  ASSERT_TRUE(detector) << detector.error().message;
  const fs::path file = render("three_lines_for_the_detector", "Are you free tonight?\nDinner at seven\nBring the tickets",
                               kLatinFont);
  auto image = platform::tesseract_stand_in::read_image(file.string());
  ASSERT_TRUE(image) << image.error().message;
  std::vector<LineBox> boxes = (*detector)->detect(image->get());
  ASSERT_EQ(boxes.size(), 3u);
  std::sort(boxes.begin(), boxes.end(), [](auto& a, auto& b) { return a.top < b.top; });
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    // Each box holds one line (20 pt with a 24-pixel border: a line every 27 pixels or so) whole.
    EXPECT_LE(boxes[i].left, 30) << i;
    EXPECT_GT(boxes[i].right - boxes[i].left, 120) << i;
    EXPECT_GT(boxes[i].bottom - boxes[i].top, 14) << i;
    EXPECT_LT(boxes[i].bottom - boxes[i].top, 45) << i;
    if (i > 0) {
      EXPECT_GE(boxes[i].top + 6, boxes[i - 1].bottom) << i;
    }
  }
  // Of another size, right after: a detector that kept the first size's shapes finds nothing.
  const fs::path wide = render("wide_line_for_the_detector", "A much wider line than the three before it", kLatinFont);
  auto second = platform::tesseract_stand_in::read_image(wide.string());
  ASSERT_TRUE(second);
  EXPECT_EQ((*detector)->detect(second->get()).size(), 1u);
}

// The detector gives out the lines of a tall image in turns from the top down, each line once and
// whole, however it crosses the rows that the model runs in; together they are what it returns.
TEST_F(Recognition, TheDetectorGivesOutEachLineOnceFromTheTopDown) {
  auto detector = platform::tesseract_stand_in::TextDetector::load(
      platform::default_line_recognizer_options().detector_model);
  ASSERT_TRUE(detector) << detector.error().message;
  const int baselines[] = {100, 300, 600, 900, 1300};
  std::vector<std::string> args{"-size", "700x1400", "xc:white", "-font", kLatinFont, "-pointsize", "60"};
  for (int y : baselines) args.insert(args.end(), {"-annotate", "+40+" + std::to_string(y), "Line at " + std::to_string(y)});
  const fs::path file = convert("tall_lines", args);
  auto image = platform::tesseract_stand_in::read_image(file.string());
  ASSERT_TRUE(image) << image.error().message;
  std::vector<std::vector<LineBox>> turns;
  const std::vector<LineBox> boxes =
      (*detector)->detect(image->get(), [&](const std::vector<LineBox>& more) { turns.push_back(more); });
  ASSERT_EQ(boxes.size(), std::size(baselines));
  EXPECT_GT(turns.size(), 1u);
  std::vector<LineBox> given;
  for (const auto& turn : turns) {
    EXPECT_FALSE(turn.empty());
    given.insert(given.end(), turn.begin(), turn.end());
  }
  ASSERT_EQ(given.size(), boxes.size());
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    EXPECT_TRUE(given[i].left == boxes[i].left && given[i].top == boxes[i].top && given[i].right == boxes[i].right &&
                given[i].bottom == boxes[i].bottom)
        << i;
  }
  std::set<int> lines_found;
  for (const LineBox& box : boxes) {
    for (int y : baselines) {
      if (box.top < y && box.bottom >= y) lines_found.insert(y);
    }
  }
  EXPECT_EQ(lines_found.size(), std::size(baselines));

  // Within a row of tiles too: a short line at the left is given out before the rest of the row
  // is run, a line across all its tiles once it is, each once.
  const fs::path wide = convert("one_row_of_tiles",
                                {"-size", "1400x300", "xc:white", "-font", kLatinFont, "-pointsize", "24", "-annotate",
                                 "+30+60", "Short", "-annotate", "+30+200",
                                 "A long line that runs across every tile of this wide image, from one side to the other"});
  auto row = platform::tesseract_stand_in::read_image(wide.string());
  ASSERT_TRUE(row) << row.error().message;
  turns.clear();
  (void)(*detector)->detect(row->get(), [&](const std::vector<LineBox>& more) { turns.push_back(more); });
  ASSERT_EQ(turns.size(), 2u);
  ASSERT_EQ(turns[0].size(), 1u);
  ASSERT_EQ(turns[1].size(), 1u);
  EXPECT_LT(turns[0][0].bottom, 100);
  EXPECT_LT(turns[0][0].right, 200);
  EXPECT_GT(turns[1][0].top, 150);
  EXPECT_GT(turns[1][0].right, 900);
}

// Images of every shape around the detector's bounds: the longest side it takes, both sides at it
// (where OpenCV's upsampling once overflowed its 32-bit indices and the process died), far past it,
// strips, one pixel, images padded or scaled to whole tiles, and lines that cross the tiles a large
// image is run in. A line drawn at `x`, `y` (its baseline) must come out as one box around it;
// every box lies inside the image.
TEST_F(Recognition, TheDetectorFindsTheLinesOfImagesOfAnySize) {
  auto detector = platform::tesseract_stand_in::TextDetector::load(
      platform::default_line_recognizer_options().detector_model);
  ASSERT_TRUE(detector) << detector.error().message;
  const struct {
    int width, height;
    const char* text;  // nullptr: nothing drawn
    int x, y, pointsize;
  } cases[] = {
      {1, 1, nullptr, 0, 0, 0},
      {2040, 2040, "Hello there", 100, 200, 60},
      {2048, 2048, "Hello there", 100, 200, 60},
      {2048, 2016, "Hello there", 100, 200, 60},
      {2016, 2048, "Hello there", 100, 200, 60},
      {2080, 2016, "Hello there", 100, 200, 60},
      {4096, 4096, "Hello there", 200, 400, 120},
      {10000, 10000, "Hello there", 100, 200, 300},
      // Bottom right, in the last tile, which is shifted back to end at the image's edge.
      {2048, 2048, "Corner text", 1600, 2020, 48},
      // Across the seams of three tiles side by side, and of two above each other.
      {1900, 300, "A long line of text that runs across every tile of this wide image", 40, 160, 44},
      {400, 1400, "Seam", 60, 690, 60},
      // Across the row above which lines are given out while the tiles below are still run.
      {400, 1400, "Seam", 60, 600, 60},
      // Smaller than a tile, and a little larger than two (scaled down to them): padded or scaled,
      // the box is still where the line is.
      {300, 60, "Padded to a tile", 10, 40, 24},
      {900, 396, "Reply to everyone", 700, 388, 16},
      // Strips as wide as ImageMagick draws them.
      {16000, 40, nullptr, 0, 0, 0},
      {40, 16000, nullptr, 0, 0, 0},
      {16000, 40, "Strip", 10, 30, 24},
  };
  for (const auto& c : cases) {
    const std::string name = "size_" + std::to_string(c.width) + "x" + std::to_string(c.height) + "_" +
                             std::to_string(c.x) + "_" + std::to_string(c.y);
    std::vector<std::string> args{"-size", std::to_string(c.width) + "x" + std::to_string(c.height), "xc:white"};
    if (c.text != nullptr) {
      args.insert(args.end(), {"-font", kLatinFont, "-pointsize", std::to_string(c.pointsize), "-annotate",
                               "+" + std::to_string(c.x) + "+" + std::to_string(c.y), c.text});
    }
    args.push_back("PNG24:" + (directory_ / (name + ".png")).string());
    auto status = quillory_app::process::run_and_wait("convert", args);
    ASSERT_TRUE(status && status->success()) << name;
    auto image = platform::tesseract_stand_in::read_image((directory_ / (name + ".png")).string());
    ASSERT_TRUE(image) << name << ": " << image.error().message;
    const std::vector<LineBox> boxes = (*detector)->detect(image->get());
    for (const LineBox& box : boxes) {
      EXPECT_TRUE(box.left >= 0 && box.left < box.right && box.right <= c.width && box.top >= 0 &&
                  box.top < box.bottom && box.bottom <= c.height)
          << name;
    }
    if (c.text == nullptr) {
      EXPECT_TRUE(boxes.empty()) << name;
      continue;
    }
    // Strips are scaled far down: the text may be lost, but nothing else may be found.
    if (c.height < 100) {
      EXPECT_LE(boxes.size(), 1u) << name;
      continue;
    }
    ASSERT_EQ(boxes.size(), 1u) << name;
    // The letters rise about three quarters of the point size above the baseline; the line is
    // wider than a letter per quarter of the point size.
    const int width = static_cast<int>(std::string(c.text).size()) * c.pointsize / 4;
    EXPECT_LE(boxes[0].left, c.x + c.pointsize / 4) << name;
    EXPECT_GE(boxes[0].right, c.x + width) << name;
    EXPECT_LE(boxes[0].top, c.y - c.pointsize / 2) << name;
    EXPECT_GE(boxes[0].bottom, c.y) << name;
  }
}

// The build folds the model's scale and shift steps into its convolutions and joins its hard
// swishes: the lines it finds must be those that the model as published finds, to rounding.
TEST_F(Recognition, TheRewrittenDetectorFindsWhatThePublishedModelFinds) {
  auto rewritten = platform::tesseract_stand_in::TextDetector::load(
      platform::default_line_recognizer_options().detector_model);
  auto published = platform::tesseract_stand_in::TextDetector::load(DETECTOR_REFERENCE_MODEL);
  ASSERT_TRUE(rewritten) << rewritten.error().message;
  ASSERT_TRUE(published) << published.error().message;
  const fs::path images[] = {
      render_screen(),
      render("light_on_dark_cjk", "会議は木曜日に変更されました\n회의실에서 봬요", kCjkFont, "#e8e8e8", "#2b2d31"),
      // Wider and taller than a tile: several tiles side by side and above each other.
      convert("two_rows_of_tiles", {"-size", "1300x700", "xc:#f4f4f4", "-font", kLatinFont, "-pointsize", "14",
                                    "-fill", "#333333", "-annotate", "+30+60", "A small grey line near the top",
                                    "-annotate", "+700+370", "Another one across the seam of two tiles",
                                    "-pointsize", "40", "-annotate", "+200+650", "Large text below"}),
  };
  for (const fs::path& file : images) {
    auto image = platform::tesseract_stand_in::read_image(file.string());
    ASSERT_TRUE(image) << image.error().message;
    const std::vector<LineBox> expected = (*published)->detect(image->get());
    const std::vector<LineBox> found = (*rewritten)->detect(image->get());
    EXPECT_FALSE(expected.empty()) << file;
    ASSERT_EQ(found.size(), expected.size()) << file;
    for (std::size_t i = 0; i < found.size(); ++i) {
      EXPECT_NEAR(found[i].left, expected[i].left, 1) << file << " " << i;
      EXPECT_NEAR(found[i].top, expected[i].top, 1) << file << " " << i;
      EXPECT_NEAR(found[i].right, expected[i].right, 1) << file << " " << i;
      EXPECT_NEAR(found[i].bottom, expected[i].bottom, 1) << file << " " << i;
    }
  }
}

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
      {"transparent_background", "Window without a shadow", kLatinFont, "black", "none", "Window without a shadow"},
      // Languages the program is not told: each line in the script that reads it, accents kept.
      {"german", "Grüße aus München", kLatinFont, "black", "white", "Grüße aus München"},
      {"spanish", "¿Mañana? ¡Sí, señor!", kLatinFont, "black", "white", "¿Mañana? ¡Sí, señor!"},
      {"french", "Réunion reportée à vendredi", kLatinFont, "black", "white", "Réunion reportée à vendredi"},
      {"japanese", "明日の会議は三時からです", kCjkFont, "black", "white", "明日の会議は三時からです"},
      // Read after a Japanese image: Latin lines must not keep the Japanese reading.
      {"latin_after_japanese", "Yes, see you at the cafe near the station.\nNo problem, have a good evening.", kLatinFont,
       "black", "white", "Yes, see you at the cafe near the station. No problem, have a good evening."},
      {"latin_line_beside_japanese", "Inbox\n明日の会議は三時からです", kCjkFont, "black", "white",
       "Inbox 明日の会議は三時からです"},
      {"korean", "내일 점심 같이 먹어요", kCjkFont, "black", "white", "내일 점심 같이 먹어요"},
      // Words outside the model's word list keep their syllables together, as the line spaces them.
      {"korean_words", "장소는 삼층 회의실입니다. 수정된 예산안을 보내 주세요.", kCjkFont, "black", "white",
       "장소는 삼층 회의실입니다. 수정된 예산안을 보내 주세요."},
      {"simplified_chinese", "明天中午一起吃饭吗", kCjkFont, "black", "white", "明天中午一起吃饭吗"},
      {"traditional_chinese", "明天中午一起吃飯嗎", kCjkFont, "black", "white", "明天中午一起吃飯嗎"},
  };
  for (const auto& c : cases) {
    auto result = apple_vision_ocr(render(c.name, c.lines, c.font, c.fill, c.background).string());
    ASSERT_TRUE(result) << c.name << ": " << result.error().message;
    EXPECT_EQ(result->text, c.text) << c.name;
    EXPECT_GT(result->confidence, 0.5f) << c.name;
    EXPECT_LE(result->confidence, 1.0f) << c.name;
  }
}

// A sign far lower than the screen's lines (a quote bar's end, what is left of an emoji) is no
// text, though the model reads it as a letter; a lone capital beside words stays.
TEST_F(Recognition, AMarkFarLowerThanTheScreensLinesIsLeftOut) {
  const fs::path file = convert("mark_beside_a_line",
                                {"-size", "520x200", "xc:white", "-font", kLatinFont, "-pointsize", "20", "-annotate",
                                 "+60+60", "Best regards, Tom", "-pointsize", "11", "-annotate", "+30+62", "E",
                                 "-pointsize", "20", "-annotate", "+60+140", "A", "-annotate", "+300+140", "See you 5"});
  auto result = apple_vision_ocr(file.string());
  ASSERT_TRUE(result) << result.error().message;
  EXPECT_EQ(result->text, "Best regards, Tom A See you 5");
}

TEST_F(Recognition, AFullScreenReadsTopBarThenEachColumn) {
  auto result = apple_vision_ocr(render_screen().string());
  ASSERT_TRUE(result) << result.error().message;
  EXPECT_EQ(result->text,
            "Mail Search mail Inbox Archive Drafts Ann Whitfield Lunch tomorrow David Chen Budget review "
            "Budget review moved to Thursday Please send your forecasts by noon. Thanks, David");
}

TEST_F(Recognition, ImageWithoutTextGivesEmptyTextAndZero) {
  const fs::path blank = directory_ / "blank.png";
  auto status = quillory_app::process::run_and_wait("convert", {"-size", "400x120", "xc:#f4f4f4", blank.string()});
  ASSERT_TRUE(status && status->success());
  auto result = apple_vision_ocr(blank.string());
  ASSERT_TRUE(result) << result.error().message;
  EXPECT_EQ(quillory_app::write_ocr_result(*result), R"({"text":"","confidence":0.0})");
}

std::string be32(std::uint32_t v) {
  return std::string{static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
                     static_cast<char>(v)};
}

// A PNG file of a few dozen bytes whose header claims `width` by `height` pixels; `after_header`
// follows the header as it is, before the end chunk.
fs::path png_header_only(const fs::path& file, std::uint32_t width, std::uint32_t height,
                         const std::string& after_header = "") {
  auto crc = [](const std::string& bytes) {
    std::uint32_t c = 0xffffffffu;
    for (unsigned char b : bytes) {
      c ^= b;
      for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xedb88320u & (0u - (c & 1u)));
    }
    return c ^ 0xffffffffu;
  };
  auto chunk = [&](const std::string& type, const std::string& data) {
    return be32(static_cast<std::uint32_t>(data.size())) + type + data + be32(crc(type + data));
  };
  // 8-bit RGB, deflate, no filter, not interlaced; the pixel data is left out.
  const std::string header = be32(width) + be32(height) + std::string("\x08\x02\x00\x00\x00", 5);
  std::ofstream(file, std::ios::binary) << std::string("\x89PNG\r\n\x1a\n", 8) << chunk("IHDR", header)
                                        << after_header << chunk("IEND", "");
  return file;
}

TEST_F(Recognition, UnreadableFilesGiveAnErrorNamingTheFileAndTheReason) {
  const fs::path text_file = directory_ / "notes.png";
  std::ofstream(text_file) << "not an image at all\n";
  const fs::path fifo = directory_ / "fifo.png";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const struct {
    fs::path path;
    const char* reason;
  } cases[] = {
      {directory_ / "missing.png", "No such file or directory"},
      {text_file, "not an image"},
      {directory_, "Is a directory"},
      // Nobody writes to the FIFO: reading it would wait for good.
      {fifo, "not a regular file"},
      {"/dev/zero", "not a regular file"},
      // A decompression bomb: 20000 by 20000 pixels would take gigabytes and most of a minute.
      {png_header_only(directory_ / "bomb.png", 20000, 20000),
       "the image is 20000x20000 pixels (400 megapixels), above the limit of 100 megapixels"},
      // A text chunk claiming 1.6 GB in a file of a hundred bytes: libpng would set that room aside
      // before finding the file damaged, taking seconds.
      {png_header_only(directory_ / "chunk.png", 6, 4, be32(1'694'498'853) + "tEXtdate:modify"),
       "a chunk claims more bytes than the file holds"},
  };
  for (const auto& c : cases) {
    auto result = apple_vision_ocr(c.path.string());
    ASSERT_FALSE(result) << c.path;
    EXPECT_NE(result.error().message.find(c.path.string()), std::string::npos) << result.error().message;
    EXPECT_NE(result.error().message.find(c.reason), std::string::npos) << result.error().message;
  }
}

// With an idle time far longer than the test, nothing is freed behind its back however slowly the
// machine loads; a second recogniser with a short one is left to free what it holds.
TEST_F(Recognition, EnginesLoadAtThePressAndAreFreedWhenIdle) {
  using platform::Script;
  const fs::path line = render("idle_line", "Meeting moved to Thursday", kLatinFont);
  auto options = platform::default_line_recognizer_options();
  options.workers = 2;
  {
    options.idle_release = std::chrono::hours(1);
    platform::LineRecognizer recognizer(options);
    EXPECT_EQ(recognizer.engines_held(), 0u);
    EXPECT_FALSE(recognizer.detector_held());
    recognizer.prepare();
    EXPECT_TRUE(eventually([&] { return recognizer.engines_held() > 0 && recognizer.detector_held(); }));

    // At a press it keeps only the engines of the scripts that the last three captures read in:
    // Japanese ones after a Japanese line, none when three Latin captures have followed the one
    // that still tried Japanese first.
    const fs::path japanese = render("idle_japanese", "明日の会議は三時からです", kCjkFont);
    auto read = recognizer.recognize(japanese.string());
    ASSERT_TRUE(read && *read && (*read)->size() == 1u);
    EXPECT_EQ((*read)->front().candidates.front().string, "明日の会議は三時からです");
    auto held = recognizer.scripts_held();
    EXPECT_NE(std::find(held.begin(), held.end(), Script::Japanese), held.end());
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(recognizer.recognize(line.string()));
    held = recognizer.scripts_held();
    EXPECT_NE(std::find(held.begin(), held.end(), Script::Japanese), held.end());
    recognizer.prepare();
    EXPECT_TRUE(eventually([&] { return recognizer.scripts_held() == std::vector<Script>{Script::Latin}; }));
  }
  options.idle_release = std::chrono::milliseconds(500);
  platform::LineRecognizer recognizer(options);
  auto read = recognizer.recognize(line.string());
  ASSERT_TRUE(read && *read && (*read)->size() == 1u);
  EXPECT_TRUE(eventually([&] { return recognizer.engines_held() == 0 && !recognizer.detector_held(); }));
  // Freed, it loads again when it must.
  read = recognizer.recognize(line.string());
  ASSERT_TRUE(read && *read && (*read)->size() == 1u);
  EXPECT_EQ((*read)->front().candidates.front().string, "Meeting moved to Thursday");
}

// A press shortly before the idle deadline keeps what is held past that deadline: the press moves
// the deadline in the same step as it orders the loading. A trial whose check came after the new
// deadline (a machine that stalled the test for seconds) says nothing and is run again.
TEST_F(Recognition, APressJustBeforeTheIdleDeadlineKeepsTheEngines) {
  using Clock = std::chrono::steady_clock;
  const fs::path line = render("deadline_line", "Meeting moved to Thursday", kLatinFont);
  auto options = platform::default_line_recognizer_options();
  options.idle_release = std::chrono::seconds(3);
  options.workers = 1;
  platform::LineRecognizer recognizer(options);
  int conclusive = 0;
  for (int trial = 0; trial < 40 && conclusive < 6; ++trial) {
    ASSERT_TRUE(recognizer.recognize(line.string()));
    const auto deadline = Clock::now() + options.idle_release;
    std::this_thread::sleep_until(deadline - std::chrono::milliseconds(150 + 10 * (trial % 6)));
    const auto pressed = Clock::now();
    recognizer.prepare();
    std::this_thread::sleep_until(deadline + std::chrono::milliseconds(300));
    const bool held = recognizer.engines_held() > 0 && recognizer.detector_held();
    if (Clock::now() >= pressed + options.idle_release) continue;
    ++conclusive;
    EXPECT_TRUE(held) << "trial " << trial << ": freed right after the press";
  }
  EXPECT_EQ(conclusive, 6);
}

// However many threads read, no script holds more engines than its limit, a second engine not
// beside another CJK script's, and the lines of every script are still read right.
TEST_F(Recognition, ReadingThreadsShareTheEnginesWithinTheLimits) {
  auto options = platform::default_line_recognizer_options();
  options.workers = platform::LineRecognizer::kMaxWorkers;
  options.idle_release = std::chrono::hours(1);
  platform::LineRecognizer recognizer(options);
  const struct {
    const char* name;
    const char* lines;
    const char* font;
    const char* text;
  } cases[] = {
      {"shared_latin", "Are you free tonight?\nDinner at seven\nBring the tickets\nSee you there", kLatinFont,
       "Are you free tonight? Dinner at seven Bring the tickets See you there"},
      // The lines that read right alone, twice each: two threads want the same script at once.
      {"shared_japanese", "明日の会議は三時からです\n明日の会議は三時からです", kCjkFont,
       "明日の会議は三時からです 明日の会議は三時からです"},
      {"shared_korean", "내일 점심 같이 먹어요\n내일 점심 같이 먹어요", kCjkFont, "내일 점심 같이 먹어요 내일 점심 같이 먹어요"},
      {"shared_simplified", "明天中午一起吃饭吗\n明天中午一起吃饭吗", kCjkFont, "明天中午一起吃饭吗 明天中午一起吃饭吗"},
      {"shared_traditional", "明天中午一起吃飯嗎\n明天中午一起吃飯嗎", kCjkFont, "明天中午一起吃飯嗎 明天中午一起吃飯嗎"},
      {"shared_latin_again", "Grüße aus München\nBis morgen", kLatinFont, "Grüße aus München Bis morgen"},
  };
  for (const auto& c : cases) {
    auto read = recognizer.recognize(render(c.name, c.lines, c.font).string());
    ASSERT_TRUE(read && *read) << c.name;
    std::string text;
    for (const auto& observation : **read) text += (text.empty() ? "" : " ") + observation.candidates.front().string;
    EXPECT_EQ(text, c.text) << c.name;
    // A script's second engine only while no other script but Latin holds one.
    const auto held = recognizer.scripts_held();
    const bool several = std::count_if(held.begin(), held.end(), [](auto s) { return s != platform::Script::Latin; }) > 1;
    std::size_t allowed = 0;
    for (platform::Script script : held) allowed += several ? 1 : platform::LineRecognizer::engines_allowed(script);
    EXPECT_LE(recognizer.engines_held(), allowed) << c.name;
  }
}

// After Chinese captures the Chinese models read first, and they make up Han characters from a
// Korean screen's short lines just as surely, as the Latin model makes up digits from a date: a
// Korean screen then reads as it does for a Korean user's first capture.
TEST_F(Recognition, AKoreanScreenAfterChineseCapturesReadsAsForAKoreanUser) {
  const fs::path korean = render("korean_after_chinese",
                                 "메신저\n2024년 5월 14일 화요일\n오후 3:35\n회의 자료 보내 드렸습니다\n"
                                 "내일 점심 같이 먹을 수 있어요?",
                                 kCjkFont);
  auto text_of = [&](platform::LineRecognizer& recognizer) {
    auto read = recognizer.recognize(korean.string());
    EXPECT_TRUE(read && *read);
    std::string text;
    if (read && *read) {
      for (const auto& observation : **read) text += (text.empty() ? "" : " ") + observation.candidates.front().string;
    }
    return text;
  };
  auto options = platform::default_line_recognizer_options();
  options.idle_release = std::chrono::hours(1);
  options.locale = "ko_KR.UTF-8";
  std::string for_a_korean_user;
  {
    platform::LineRecognizer recognizer(options);
    for_a_korean_user = text_of(recognizer);
  }
  EXPECT_NE(for_a_korean_user.find("메신저"), std::string::npos) << for_a_korean_user;
  EXPECT_NE(for_a_korean_user.find("오후 3:35"), std::string::npos) << for_a_korean_user;

  options.locale = "zh_CN.UTF-8";
  platform::LineRecognizer recognizer(options);
  const fs::path chinese = render("before_korean", "明天中午一起吃饭吗\n请把会议资料发给我", kCjkFont);
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(recognizer.recognize(chinese.string()));
  EXPECT_EQ(text_of(recognizer), for_a_korean_user);
}

// On a Japanese screen, a line of kanji alone (a name) that the Japanese model reads less than
// surely is Japanese: the Chinese models, about 50 MiB each, are not loaded for it. On a screen without
// kana, such lines still go to them: the same user's Chinese screen reads as Chinese.
TEST_F(Recognition, AJapaneseScreensLineOfKanjiAloneLoadsNoChineseModel) {
  auto options = platform::default_line_recognizer_options();
  options.idle_release = std::chrono::hours(1);
  options.locale = "ja_JP.UTF-8";
  platform::LineRecognizer recognizer(options);
  auto text_of = [&](const fs::path& image) {
    auto read = recognizer.recognize(image.string());
    EXPECT_TRUE(read && *read) << image;
    std::string text;
    if (read && *read) {
      for (const auto& observation : **read) text += (text.empty() ? "" : " ") + observation.candidates.front().string;
    }
    return text;
  };
  // A chat's header with the name in bold, and two messages.
  const fs::path japanese = convert("kanji_name_on_a_japanese_screen",
                                    {"-size", "560x150", "xc:white", "-fill", "#f5f5f5", "-draw", "rectangle 0,0 560,44",
                                     "-font", kCjkBoldFont, "-fill", "black", "-pointsize", "16", "-annotate", "+20+29",
                                     "佐藤 花子", "-font", kCjkFont, "-pointsize", "20", "-annotate", "+20+85",
                                     "明日のランチはまだ大丈夫ですか", "-annotate", "+20+130",
                                     "はい、駅の近くのカフェで会いましょう。"});
  EXPECT_EQ(text_of(japanese), "佐藤花子 明日のランチはまだ大丈夫ですか はい、駅の近くのカフェで会いましょう。");
  const auto held = recognizer.scripts_held();
  EXPECT_EQ(std::count(held.begin(), held.end(), platform::Script::SimplifiedChinese), 0);
  EXPECT_EQ(std::count(held.begin(), held.end(), platform::Script::TraditionalChinese), 0);

  const fs::path chinese = render("chinese_for_a_japanese_user", "明天中午一起吃饭吗\n请把会议资料发给我", kCjkFont);
  EXPECT_EQ(text_of(chinese), "明天中午一起吃饭吗 请把会议资料发给我");
}

// Doubtful lines wait until the screen is known before the models of other scripts read them: a
// part of an emoji read as one letter, a Korean list's line that the Korean model reads doubtfully,
// a Traditional Chinese toolbar that the Chinese models read doubtfully (before the Japanese one).
// No model of a script that the screen does not show is loaded for them (each about 50 MiB; the
// Chinese ones read the emoji's part as "国"), and the other lines read as they did.
TEST_F(Recognition, DoubtfulLinesLoadNoModelOfAScriptTheScreenDoesNotShow) {
  using platform::Script;
  const struct {
    const char* fixture;
    const char* locale;
    std::vector<Script> held;
    std::vector<std::string> lines;  // among those read
  } cases[] = {
      {"emoji_chat.png", "en_US.UTF-8", {Script::Latin},
       {"Happy birthday hope you have a wonderful day", "Thank you so much that made my morning"}},
      {"korean_mail_list.png", "ko_KR.UTF-8", {Script::Latin, Script::Korean},
       {"메일 검색", "내일 점심 약속", "회의 일정 변경", "예약이 확인되었습니다"}},
      {"chinese_mail_header.png", "zh_TW.UTF-8", {Script::SimplifiedChinese, Script::TraditionalChinese},
       {"下週會議時間變更通知", "寄件者 : 林志強 2024 年 5 月 14 日 09:12"}},
      // A line in Han characters beside a Latin address is in the screen's script all the same.
      {"chinese_mail_with_address.png", "zh_CN.UTF-8", {Script::SimplifiedChinese, Script::TraditionalChinese},
       {"关于下周会议时间调整的通知", "发件人 : 李华 <lihua@example.cn>"}},
  };
  for (const auto& c : cases) {
    auto options = platform::default_line_recognizer_options();
    options.idle_release = std::chrono::hours(1);
    options.locale = c.locale;
    platform::LineRecognizer recognizer(options);
    auto read = recognizer.recognize(std::string(OCR_FIXTURES) + "/" + c.fixture);
    ASSERT_TRUE(read && *read) << c.fixture;
    std::vector<std::string> lines;
    for (const auto& observation : **read) lines.push_back(observation.candidates.front().string);
    for (const std::string& line : c.lines) {
      EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << c.fixture << ": " << line;
    }
    EXPECT_EQ(recognizer.scripts_held(), c.held) << c.fixture;
    if (c.held == std::vector<Script>{Script::Latin}) {
      // No CJK character (U+3000 to U+DFFF: UTF-8 leads 0xE3 to 0xED).
      for (const std::string& line : lines) {
        EXPECT_TRUE(std::none_of(line.begin(), line.end(), [](char b) {
          return static_cast<unsigned char>(b) >= 0xE3 && static_cast<unsigned char>(b) <= 0xED;
        })) << c.fixture << ": " << line;
      }
    }
  }
}

// Narrow word spaces of small screen text, cut from screenshots: 12 px mail text, a toolbar's
// "Reply all" and the words after an emoji. The model reads them as none ("Replyall", "atthe").
TEST_F(Recognition, NarrowWordSpacesAreKept) {
  const struct {
    const char* fixture;
    const char* text;
  } cases[] = {
      {"narrow_spaces_toolbar.png", "Reply Reply all Forward Archive"},
      {"narrow_spaces_quote.png",
       "Hello Olivia, could you check whether the conference centre still has a room for thirty people on the 18th and "
       "19th of April? We would need a projector, a whiteboard and enough tables for group work. Lunch can be outside."},
      {"narrow_spaces_emoji.png", "at the usual place after work?"},
  };
  for (const auto& c : cases) {
    auto result = apple_vision_ocr(std::string(OCR_FIXTURES) + "/" + c.fixture);
    ASSERT_TRUE(result) << c.fixture << ": " << result.error().message;
    EXPECT_NE(result->text.find(c.text), std::string::npos) << c.fixture << ": " << result->text;
  }
}

// A model that takes for ever to read (here a FIFO that nobody writes yet) does not hold the
// program's end: shutting down says that a load is still running instead of waiting for it.
TEST_F(Recognition, ShutDownDoesNotWaitForAModelBeingRead) {
  const fs::path fifo = directory_ / "slow_detector.onnx";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  auto options = platform::default_line_recognizer_options();
  options.detector_model = fifo.string();
  auto recognizer = std::make_unique<platform::LineRecognizer>(options);
  recognizer->prepare();
  // A writer can open the FIFO without waiting only once the loader has opened it for reading.
  int writer = -1;
  ASSERT_TRUE(eventually([&] { return (writer = open(fifo.c_str(), O_WRONLY | O_NONBLOCK)) >= 0; }));
  EXPECT_FALSE(recognizer->shut_down());
  // The model arrives damaged; the loader ends and the recogniser can be destroyed.
  close(writer);
  recognizer.reset();

  // With nothing loading, shutting down ends the housekeeper and says so.
  platform::LineRecognizer idle(platform::default_line_recognizer_options());
  EXPECT_TRUE(idle.shut_down());
}

// Before the first capture, the locale's own script is what a press loads and what reads first.
TEST(RecognitionLocale, TheLocalesOwnScript) {
  using platform::Script;
  const struct {
    const char* locale;
    std::vector<Script> scripts;
  } cases[] = {
      {"ko_KR.UTF-8", {Script::Korean}},
      {"ja_JP.UTF-8", {Script::Japanese}},
      {"zh_CN.UTF-8", {Script::SimplifiedChinese}},
      {"zh_SG", {Script::SimplifiedChinese}},
      {"zh_TW.UTF-8", {Script::TraditionalChinese}},
      {"zh_HK.UTF-8", {Script::TraditionalChinese}},
      {"de_DE.UTF-8@euro", {Script::Latin}},
      {"kok_IN", {Script::Latin}},
      {"C.UTF-8", {Script::Latin}},
      {"", {Script::Latin}},
  };
  for (const auto& c : cases) EXPECT_EQ(platform::scripts_of_locale(c.locale), c.scripts) << c.locale;
}

TEST(RecognitionLocale, APressBeforeAnyCaptureLoadsTheLocalesEngines) {
  using platform::Script;
  auto options = platform::default_line_recognizer_options();
  options.locale = "ko_KR.UTF-8";
  options.workers = 1;
  platform::LineRecognizer recognizer(options);
  recognizer.prepare();
  EXPECT_TRUE(eventually([&] { return recognizer.scripts_held() == std::vector<Script>{Script::Korean}; }));
}

// Boxes as the detector gives them, in no order; the lines as read, each line's boxes by name.
TEST(ReadingOrder, RowsColumnsAndTopBars) {
  struct Named {
    const char* name;
    LineBox box;
  };
  const struct {
    const char* layout;
    std::vector<Named> boxes;
    std::vector<std::vector<std::string>> lines;
  } cases[] = {
      // Bubbles left and right in turn, with their times: no text side by side, so no columns.
      {"chat",
       {{"in2", {24, 222, 470, 249}}, {"header", {20, 18, 138, 41}}, {"out1", {528, 156, 865, 177}},
        {"in1", {35, 87, 329, 108}}, {"in1_time", {292, 107, 327, 125}}, {"out1_time", {831, 176, 867, 194}},
        {"in2_time", {433, 244, 471, 264}}},
       {{"header"}, {"in1"}, {"in1_time"}, {"out1"}, {"out1_time"}, {"in2"}, {"in2_time"}}},
      // A sender and a date at the two ends of one row, above the body.
      {"mail",
       {{"body2", {40, 150, 860, 170}}, {"date", {820, 100, 960, 118}}, {"from", {40, 100, 400, 118}},
        {"subject", {40, 60, 500, 86}}, {"body1", {40, 126, 880, 146}}},
       {{"subject"}, {"from", "date"}, {"body1"}, {"body2"}}},
      // A top bar across the screen, then the sidebar, the list and the reading pane, each whole.
      {"screen",
       {{"pane2", {588, 110, 845, 134}}, {"side1", {23, 75, 100, 100}}, {"list1", {240, 61, 350, 85}},
        {"search", {440, 13, 650, 40}}, {"title", {18, 16, 285, 40}}, {"pane1", {589, 79, 852, 103}},
        {"side2", {23, 116, 71, 138}}, {"list2", {240, 89, 343, 113}}, {"side3", {23, 155, 87, 180}},
        {"list3", {241, 140, 379, 164}}, {"pane3", {588, 134, 731, 155}}},
       {{"title", "search"}, {"side1"}, {"side2"}, {"side3"}, {"list1"}, {"list2"}, {"list3"}, {"pane1"},
        {"pane2"}, {"pane3"}}},
      // The same columns without a top bar.
      {"columns",
       {{"pane1", {589, 79, 852, 103}}, {"side2", {23, 116, 71, 138}}, {"list1", {240, 81, 350, 105}},
        {"side1", {23, 75, 100, 100}}, {"list2", {240, 119, 343, 143}}, {"pane2", {588, 110, 845, 134}}},
       {{"side1"}, {"side2"}, {"list1"}, {"list2"}, {"pane1"}, {"pane2"}}},
      // A full screen: folders, a message list with each time right-aligned on its sender's row,
      // the open message. Senders of one width level with folders are no times; the message's short
      // last line level with a sender belongs to the message.
      {"webmail",
       {{"brand", {24, 18, 104, 44}}, {"search", {388, 23, 520, 40}}, {"user", {1860, 22, 1888, 40}},
        {"write", {88, 93, 118, 112}}, {"inbox", {36, 130, 120, 150}}, {"starred", {36, 190, 96, 210}},
        {"sent", {36, 234, 81, 254}}, {"archive", {36, 322, 90, 342}}, {"count", {244, 82, 480, 102}},
        {"sender1", {244, 132, 274, 152}}, {"time1", {700, 135, 736, 151}}, {"subject1", {244, 160, 420, 180}},
        {"preview1", {244, 186, 450, 204}}, {"sender2", {244, 228, 289, 248}}, {"time2", {712, 231, 736, 247}},
        {"subject2", {244, 256, 400, 276}}, {"preview2", {244, 282, 440, 300}}, {"sender3", {244, 324, 274, 344}},
        {"time3", {686, 327, 736, 343}}, {"subject3", {244, 352, 380, 372}}, {"preview3", {244, 378, 470, 396}},
        {"title", {800, 90, 1100, 118}}, {"from", {800, 140, 1000, 156}}, {"body1", {800, 230, 1400, 250}},
        {"body2", {800, 258, 1380, 278}}, {"signed", {800, 326, 830, 346}}},
       {{"brand", "search", "user"}, {"write"}, {"inbox"}, {"starred"}, {"sent"}, {"archive"}, {"count"},
        {"sender1", "time1"}, {"subject1"}, {"preview1"}, {"sender2", "time2"}, {"subject2"}, {"preview2"},
        {"sender3", "time3"}, {"subject3"}, {"preview3"}, {"title"}, {"from"}, {"body1"}, {"body2"}, {"signed"}}},
      // A messenger, as the detector boxes it: conversations with right-aligned times and an unread
      // count, close beside the open conversation's bubbles on the left and on the right, each with
      // its time below.
      {"messenger",
       {{"brand", {18, 16, 87, 50}}, {"search", {320, 20, 429, 46}}, {"name1", {83, 76, 136, 104}},
        {"time1", {408, 78, 466, 102}}, {"preview1", {84, 106, 271, 133}}, {"name2", {83, 160, 136, 188}},
        {"time2", {408, 161, 466, 186}}, {"preview2", {85, 192, 243, 215}}, {"name3", {83, 245, 136, 271}},
        {"time3", {401, 248, 465, 268}}, {"preview3", {84, 276, 196, 300}}, {"name4", {82, 411, 168, 442}},
        {"time4", {433, 414, 466, 436}}, {"preview4", {85, 444, 221, 468}}, {"unread4", {440, 447, 457, 461}},
        {"contact", {507, 77, 568, 108}}, {"day", {1136, 143, 1266, 167}}, {"in1", {522, 197, 725, 224}},
        {"in1_time", {508, 232, 562, 254}}, {"out1", {1542, 273, 1867, 297}}, {"out1_time", {1833, 307, 1886, 329}},
        {"in2", {523, 347, 828, 372}}, {"in2_time", {508, 380, 562, 402}}, {"out2", {1625, 421, 1869, 445}},
        {"out2_time", {1833, 454, 1886, 477}}, {"input", {509, 1023, 644, 1047}}},
       {{"brand", "search"}, {"name1", "time1"}, {"preview1"}, {"name2", "time2"}, {"preview2"}, {"name3", "time3"},
        {"preview3"}, {"name4", "time4"}, {"preview4", "unread4"}, {"contact"}, {"day"}, {"in1"}, {"in1_time"},
        {"out1"}, {"out1_time"}, {"in2"}, {"in2_time"}, {"out2"}, {"out2_time"}, {"input"}}},
  };
  for (const auto& c : cases) {
    std::vector<LineBox> boxes;
    for (const Named& named : c.boxes) boxes.push_back(named.box);
    std::vector<std::vector<std::string>> lines;
    for (const auto& line : platform::tesseract_stand_in::reading_order(boxes)) {
      lines.emplace_back();
      for (std::size_t i : line) lines.back().push_back(c.boxes[i].name);
    }
    EXPECT_EQ(lines, c.lines) << c.layout;
  }
}

TEST(LatinWords, TheCapitalIReadAsLOrBarIsMendedOnlyWhereItMakesAWord) {
  const std::set<std::string> lists{"if", "it's", "in", "can", "really", "take", "le", "lit", "est", "just", "water"};
  auto is_word = [&](const std::string& word) { return lists.count(word) > 0; };
  const struct {
    const char* read;
    const char* mended;
  } cases[] = {
      {"l'm running ten minutes late", "I'm running ten minutes late"},
      {"T'll send the agenda", "I'll send the agenda"},
      {"T\u2019ve seen it", "I\u2019ve seen it"},
      {"Sure, |'d say so", "Sure, I'd say so"},
      {"Perfect. | can take the boxes", "Perfect. I can take the boxes"},
      {"Yes please | really need one", "Yes please I really need one"},
      {"No worries l just got here", "No worries I just got here"},
      {"l just got here", "I just got here"},
      {"lf you can, call me", "If you can, call me"},
      {"lt's fine.", "It's fine."},
      {"ln, out", "In, out"},
      // Read right: French, a pipe between commands, words of the lists, a word that no I mends.
      {"l'école est là", "l'école est là"},
      {"cat notes | grep todo", "cat notes | grep todo"},
      {"le lit", "le lit"},
      {"lol ok", "lol ok"},
      {"a |", "a |"},
      {"Add 2 l water", "Add 2 l water"},
      {"Add 0,5 l water", "Add 0,5 l water"},
      {"the letter l", "the letter l"},
      {"Lf and LT", "Lf and LT"},
      {"", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(platform::tesseract_stand_in::mend_capital_i(c.read, is_word), c.mended) << c.read;
  }
}

TEST(LatinWords, AWordReadWithoutItsSpaceIsPartedAtItsClearlyWidestBlank) {
  const std::set<std::string> lists{"at", "the", "reply", "all", "need", "a", "north", "field", "in", "to", "into"};
  auto is_word = [&](const std::string& word) { return lists.count(word) > 0; };
  using platform::tesseract_stand_in::ReadWord;
  auto word = [](const char* text, std::vector<int> blanks) {
    ReadWord read;
    for (const char* c = text; *c != '\0'; ++c) read.letters.emplace_back(1, *c);
    read.blanks = std::move(blanks);
    return read;
  };
  const struct {
    const char* read;
    std::vector<ReadWord> words;
    const char* parted;
  } cases[] = {
      {"atthe usual", {word("atthe", {5, 9, 3, 5}), word("usual", {3, 4, 3, 7})}, "at the usual"},
      {"Replyall", {word("Replyall", {3, 2, 3, 2, 7, 3, 3})}, "Reply all"},
      {"needa.", {word("needa.", {3, 3, 5, 9, 1})}, "need a."},
      // Blanks no wider than the letters' own, a word of the lists, parts that are no words.
      {"atthe", {word("atthe", {5, 6, 3, 5})}, "atthe"},
      {"into", {word("into", {2, 9, 3})}, "into"},
      {"Northfield", {word("Northfield", {2, 3, 2, 3, 2, 3, 2, 3, 2})}, "Northfield"},
      {"Northfield", {word("Northfield", {2, 3, 2, 3, 9, 3, 2, 3, 2})}, "North field"},
      {"atthe", {word("atthe", {9, 3, 3, 5})}, "atthe"},
      // Too few blanks to tell a wide one, and words that do not spell the line.
      {"ata", {word("ata", {1, 9})}, "ata"},
      {"atthe usual", {word("atthe", {5, 9, 3, 5})}, "atthe usual"},
      {"atthe", {word("athe", {5, 9, 3})}, "atthe"},
      {"", {}, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(platform::tesseract_stand_in::part_joined_words(c.read, [&] { return c.words; }, is_word), c.parted)
        << c.read;
  }
}

}  // namespace
