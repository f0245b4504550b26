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
};

// The options of the program's own recogniser.
LineRecognizerOptions default_line_recognizer_options();

class LineRecognizer final : public TextRecognizer {
 public:
  explicit LineRecognizer(LineRecognizerOptions options = default_line_recognizer_options());
  ~LineRecognizer() override;
  LineRecognizer(const LineRecognizer&) = delete;
  LineRecognizer& operator=(const LineRecognizer&) = delete;

  shell::Result<TextObservations> recognize(const std::string& path) override;
  void prepare() override;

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
  // The scripts each of the last captures read in, doubtful readings included: their engines stay.
  std::vector<std::array<bool, kScriptCount>> needed_lately_;

  // The housekeeper thread's orders and its deadline.
  std::mutex orders_;
  std::condition_variable wake_;
  bool stop_ = false;
  bool load_ = false;
  bool loaded_ = false;
  std::chrono::steady_clock::time_point idle_at_;
  std::thread housekeeper_;
};

}  // namespace platform
