// The desktop stand-in for the system's text recognition: Tesseract's LSTM engine over a
// prepared image, one observation per text line.

#include <leptonica/allheaders.h>
#include <omp.h>
#include <tesseract/baseapi.h>
#include <tesseract/resultiterator.h>

#include <map>
#include <memory>
#include <mutex>

#include "platform/linux/tesseract_image.h"
#include "platform/text_recognition.h"

namespace platform {
namespace {

using tesseract_stand_in::PixPtr;

// Latin text is read first; a reading this sure of itself is kept. Otherwise the scripts of the
// other languages that the interface speaks are tried and the surest reading wins.
constexpr const char* kPrimaryLanguage = "eng";
constexpr const char* kOtherLanguages[] = {"jpn", "kor", "chi_sim", "chi_tra"};
constexpr float kConfidentReading = 0.6f;

struct Reading {
  std::vector<TextObservation> lines;
  float mean_confidence = 0.0f;
};

// Tesseract's parallel sections oversubscribe small machines: on two cores its threads took
// about seven times as long as one. The thread limit of the OpenMP runtime is read only when the
// library loads, so each calling thread turns parallel sections off for itself instead.
void run_single_threaded() { omp_set_max_active_levels(0); }

Reading read_lines(tesseract::TessBaseAPI& engine, Pix* image) {
  engine.SetImage(image);
  Reading reading;
  if (engine.Recognize(nullptr) != 0) return reading;
  std::unique_ptr<tesseract::ResultIterator> line(engine.GetIterator());
  float sum = 0.0f;
  if (line) {
    do {
      std::unique_ptr<char[]> text(line->GetUTF8Text(tesseract::RIL_TEXTLINE));
      if (!text) continue;
      std::string string(text.get());
      // Tesseract ends each line with its line break; the reading is the line itself.
      while (!string.empty() && (string.back() == '\n' || string.back() == ' ')) string.pop_back();
      if (string.empty()) continue;
      const float confidence = line->Confidence(tesseract::RIL_TEXTLINE) / 100.0f;
      sum += confidence;
      reading.lines.push_back(TextObservation{{RecognizedText{std::move(string), confidence}}});
    } while (line->Next(tesseract::RIL_TEXTLINE));
  }
  if (!reading.lines.empty()) reading.mean_confidence = sum / static_cast<float>(reading.lines.size());
  engine.Clear();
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
    auto primary = engine(kPrimaryLanguage);
    if (!primary) return primary.error();
    Reading best = read_lines(**primary, prepared.get());
    if (best.lines.empty() || best.mean_confidence >= kConfidentReading) return TextObservations(std::move(best.lines));
    for (const char* language : kOtherLanguages) {
      auto other = engine(language);
      if (!other) continue;  // that language's data is not installed: the others still count
      Reading reading = read_lines(**other, prepared.get());
      if (reading.mean_confidence > best.mean_confidence) best = std::move(reading);
      if (best.mean_confidence >= kConfidentReading) break;
    }
    return TextObservations(std::move(best.lines));
  }

  // Latin and Japanese text are the common case; the other scripts load on first need.
  void warm_up() override {
    std::lock_guard lock(mutex_);
    run_single_threaded();
    (void)engine(kPrimaryLanguage);
    (void)engine(kOtherLanguages[0]);
  }

 private:
  // The initialised engine for `language`, kept for the life of the process. Caller holds mutex_.
  shell::Result<tesseract::TessBaseAPI*> engine(const std::string& language) {
    if (auto found = engines_.find(language); found != engines_.end()) return found->second.get();
    auto engine = std::make_unique<tesseract::TessBaseAPI>();
    if (engine->Init(nullptr, language.c_str(), tesseract::OEM_LSTM_ONLY) != 0) {
      return shell::fail("text recognition is not available: the Tesseract language data \"" + language +
                         "\" cannot be loaded");
    }
    // Tesseract's progress notes would otherwise reach standard error.
    engine->SetVariable("debug_file", "/dev/null");
    engine->SetPageSegMode(tesseract::PSM_AUTO);
    // Light-on-dark areas are inverted beforehand; a second, inverted reading of doubtful lines
    // would only cost time.
    engine->SetVariable("tessedit_do_invert", "0");
    tesseract::TessBaseAPI* kept = engine.get();
    engines_.emplace(language, std::move(engine));
    return kept;
  }

  std::mutex mutex_;
  std::map<std::string, std::unique_ptr<tesseract::TessBaseAPI>> engines_;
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
