#pragma once
// The desktop stand-in for the system's text recognition: text lines found by PP-OCR's DB text
// detector (ONNX, on OpenCV's DNN module), each line read on its own by Tesseract's LSTM engine with
// the script's model that reads it best, the lines of one image in parallel, one engine per worker.
// Engines load when the hot key is pressed and are freed after a few idle minutes.

#include <array>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/text_recognition.h"

namespace platform {

namespace tesseract_stand_in {
class TextDetector;
}

// The scripts read, each with its own Tesseract model.
enum class Script { Latin, Japanese, Korean, SimplifiedChinese, TraditionalChinese };
inline constexpr std::size_t kScriptCount = 5;

struct LineRecognizerOptions {
  // The detector, rewritten for OpenCV at build time into the build tree.
  std::string detector_model;
  // The Tesseract data folder, and the model in it for each script, in the order of Script.
  std::string tessdata;
  std::array<std::string, kScriptCount> models;
  // Engines and the detector are freed once no recognition has run for this long.
  std::chrono::milliseconds idle_release{std::chrono::minutes(3)};
  // Lines read at the same time; 0: one per core, at most kMaxWorkers.
  unsigned workers = 0;
  // The user's locale as the environment names it ("ko_KR.UTF-8"): before any capture has been
  // read, its script decides which engines load at a press and which script reads first.
  std::string locale;
};

// The options of the program's own recogniser, the locale the user's (LC_ALL, LC_MESSAGES, LANG).
LineRecognizerOptions default_line_recognizer_options();

// The scripts that a user of `locale` most likely captures, most likely first: the locale's own
// script, then Latin, which every screen has some of; Latin alone for any other locale.
std::vector<Script> scripts_of_locale(const std::string& locale);

class LineRecognizer final : public TextRecognizer {
 public:
  explicit LineRecognizer(LineRecognizerOptions options = default_line_recognizer_options());
  ~LineRecognizer() override;
  LineRecognizer(const LineRecognizer&) = delete;
  LineRecognizer& operator=(const LineRecognizer&) = delete;

  shell::Result<TextObservations> recognize(const std::string& path) override;
  void prepare() override;
  void shut_down() override;

  // How many Tesseract engines and detectors it holds right now, and of which scripts (tests and
  // benchmarks).
  std::size_t engines_held() const;
  std::vector<Script> scripts_held() const;
  bool detector_held() const;

  static constexpr unsigned kMaxWorkers = 4;

 private:
  struct Worker;

  void housekeeping();
  void load_expected();
  const std::vector<std::vector<Script>>& scripts_of_last_captures() const;
  shell::Result<void> load_detector();
  void remember_scripts_used();
  void keep_engines_needed_lately();
  void release();
  void touch();

  LineRecognizerOptions options_;
  // Held by a recognition, by loading and by releasing: they never overlap.
  mutable std::mutex use_;
  std::vector<std::unique_ptr<Worker>> workers_;
  std::unique_ptr<tesseract_stand_in::TextDetector> detector_;
  // The scripts that the last captures read, most lines first: read first, loaded at a press.
  std::vector<std::vector<Script>> recent_;
  // What stands for them before the first capture: the scripts of the user's locale.
  std::vector<std::vector<Script>> before_captures_;
  // The scripts each of the last captures read in, doubtful readings included: their engines stay.
  std::vector<std::array<bool, kScriptCount>> needed_lately_;

  // The housekeeper thread's orders and its deadline.
  std::mutex orders_;
  std::condition_variable wake_;
  bool stop_ = false;
  bool loaded_ = false;
  std::chrono::steady_clock::time_point idle_at_;
  std::thread housekeeper_;
};

}  // namespace platform
