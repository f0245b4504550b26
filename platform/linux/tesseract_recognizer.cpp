// The desktop stand-in for the system's text recognition: Tesseract's LSTM engine over a
// prepared image, one observation per text line.

#include <leptonica/allheaders.h>
#include <omp.h>
#include <tesseract/baseapi.h>
#include <tesseract/resultiterator.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <mutex>

#include "platform/linux/tesseract_image.h"
#include "platform/text_recognition.h"

namespace platform {
namespace {

using tesseract_stand_in::PixPtr;

// The languages that the interface speaks, Latin first. The page is read in the language that
// read most lines of the previous image, as captures in a row tend to share it. A line read less
// surely than kConfidentReading is read again in the other languages, and the surest reading wins,
// so a page in another language still comes out right, if slower. The other scripts' models read
// Latin text fairly surely and poorly, so a line that came out Latin in one of them is always read
// again as Latin.
constexpr const char* kLanguages[] = {"eng", "jpn", "kor", "chi_sim", "chi_tra"};
constexpr std::size_t kLanguageCount = std::size(kLanguages);
constexpr std::size_t kLatin = 0;
constexpr float kConfidentReading = 0.6f;
// Room around a line's box when it is read again, so that the recogniser sees the glyphs' edges
// on background: with less, single glyphs came out wrong.
constexpr int kLineMargin = 8;

struct Box {
  int left = 0, top = 0, right = 0, bottom = 0;
};

struct LineReading {
  std::string text;
  float confidence = 0.0f;
  Box box;
  std::size_t language = 0;
};

// Tesseract's parallel sections oversubscribe small machines: on two cores its threads took
// about seven times as long as one. The thread limit of the OpenMP runtime is read only when the
// library loads, so each calling thread turns parallel sections off for itself instead.
void run_single_threaded() { omp_set_max_active_levels(0); }

bool is_latin(const std::string& text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// The current line of `line` as read in `language`; its text empty when it has none.
LineReading reading_of(tesseract::ResultIterator& line, std::size_t language) {
  LineReading reading;
  reading.language = language;
  std::unique_ptr<char[]> text(line.GetUTF8Text(tesseract::RIL_TEXTLINE));
  if (!text) return reading;
  reading.text = text.get();
  // Tesseract ends each line with its line break; the reading is the line itself.
  while (!reading.text.empty() && (reading.text.back() == '\n' || reading.text.back() == ' ')) reading.text.pop_back();
  reading.confidence = line.Confidence(tesseract::RIL_TEXTLINE) / 100.0f;
  line.BoundingBox(tesseract::RIL_TEXTLINE, &reading.box.left, &reading.box.top, &reading.box.right,
                   &reading.box.bottom);
  return reading;
}

// Every text line of the image that the engine holds, in reading order.
std::vector<LineReading> read_page(tesseract::TessBaseAPI& engine, std::size_t language) {
  std::vector<LineReading> lines;
  engine.SetPageSegMode(tesseract::PSM_AUTO);
  if (engine.Recognize(nullptr) != 0) return lines;
  std::unique_ptr<tesseract::ResultIterator> line(engine.GetIterator());
  if (!line) return lines;
  do {
    LineReading reading = reading_of(*line, language);
    if (!reading.text.empty()) lines.push_back(std::move(reading));
  } while (line->Next(tesseract::RIL_TEXTLINE));
  return lines;
}

// The one line in `box` of the image that the engine holds.
LineReading read_line(tesseract::TessBaseAPI& engine, std::size_t language, const Box& box, Pix* image) {
  const int left = std::max(box.left - kLineMargin, 0), top = std::max(box.top - kLineMargin, 0);
  engine.SetPageSegMode(tesseract::PSM_SINGLE_LINE);
  engine.SetRectangle(left, top, std::min(box.right + kLineMargin, pixGetWidth(image)) - left,
                      std::min(box.bottom + kLineMargin, pixGetHeight(image)) - top);
  LineReading reading;
  if (engine.Recognize(nullptr) != 0) return reading;
  std::unique_ptr<tesseract::ResultIterator> line(engine.GetIterator());
  if (line) reading = reading_of(*line, language);
  reading.box = box;
  return reading;
}

class TesseractRecognizer final : public TextRecognizer {
 public:
  TesseractRecognizer() { setMsgSeverity(L_SEVERITY_NONE); }

  shell::Result<TextObservations> recognize(const std::string& path) override {
    auto image = tesseract_stand_in::read_image(path);
    if (!image) return image.error();
    PixPtr prepared = tesseract_stand_in::prepare_for_recognition(image->get());
    if (!prepared) return shell::fail("cannot prepare the image \"" + path + "\" for recognition");

    std::lock_guard lock(mutex_);
    run_single_threaded();
    auto first = engine_holding(page_language_, prepared.get());
    if (!first) return first.error();
    std::vector<LineReading> lines = read_page(**first, page_language_);
    std::size_t lines_read[kLanguageCount] = {};
    std::vector<TextObservation> observations;
    for (LineReading& line : lines) {
      bool latin_unchecked = page_language_ != kLatin && is_latin(line.text);
      for (std::size_t language = 0; language < kLanguageCount; ++language) {
        if (language == page_language_) continue;
        if (!latin_unchecked && line.confidence >= kConfidentReading) break;
        latin_unchecked = false;  // Latin is the first language tried
        auto other = engine_holding(language, prepared.get());
        if (!other) continue;  // that language's data is not installed: the others still count
        LineReading again = read_line(**other, language, line.box, prepared.get());
        if (!again.text.empty() && again.confidence > line.confidence) line = std::move(again);
      }
      ++lines_read[line.language];
      observations.push_back(TextObservation{{RecognizedText{std::move(line.text), line.confidence}}});
    }
    if (!lines.empty()) page_language_ = std::max_element(std::begin(lines_read), std::end(lines_read)) - lines_read;
    // The image is not kept past its recognition.
    for (auto& reader : engines_) {
      if (reader) reader->Clear();
    }
    std::fill(std::begin(holds_image_), std::end(holds_image_), false);
    return TextObservations(std::move(observations));
  }

  // Latin and Japanese text are the common case; the other scripts load on first need.
  void warm_up() override {
    std::lock_guard lock(mutex_);
    run_single_threaded();
    (void)engine(kLatin);
    (void)engine(kLatin + 1);
  }

 private:
  // The initialised engine for kLanguages[language], kept for the life of the process. Caller
  // holds mutex_.
  shell::Result<tesseract::TessBaseAPI*> engine(std::size_t language) {
    if (engines_[language]) return engines_[language].get();
    auto engine = std::make_unique<tesseract::TessBaseAPI>();
    if (engine->Init(nullptr, kLanguages[language], tesseract::OEM_LSTM_ONLY) != 0) {
      return shell::fail(std::string("text recognition is not available: the Tesseract language data \"") +
                         kLanguages[language] + "\" cannot be loaded");
    }
    // Tesseract's progress notes would otherwise reach standard error.
    engine->SetVariable("debug_file", "/dev/null");
    // Light-on-dark areas are inverted beforehand; a second, inverted reading of doubtful lines
    // would only cost time.
    engine->SetVariable("tessedit_do_invert", "0");
    engines_[language] = std::move(engine);
    return engines_[language].get();
  }

  // That engine, holding `image` for this recognition. Caller holds mutex_.
  shell::Result<tesseract::TessBaseAPI*> engine_holding(std::size_t language, Pix* image) {
    auto found = engine(language);
    if (found && !holds_image_[language]) {
      (*found)->SetImage(image);
      holds_image_[language] = true;
    }
    return found;
  }

  std::mutex mutex_;
  std::unique_ptr<tesseract::TessBaseAPI> engines_[kLanguageCount];
  bool holds_image_[kLanguageCount] = {};
  std::size_t page_language_ = kLatin;
};

TextRecognizer* current = nullptr;

}  // namespace

TextRecognizer& text_recognizer() {
  static TesseractRecognizer desktop;
  return current ? *current : desktop;
}

ScopedTextRecognizer::ScopedTextRecognizer(TextRecognizer& replacement) : previous_(current) { current = &replacement; }
ScopedTextRecognizer::~ScopedTextRecognizer() { current = previous_; }

}  // namespace platform
