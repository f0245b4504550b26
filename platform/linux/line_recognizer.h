#pragma once
// The desktop stand-in for the system's text recognition: text lines found by PP-OCR's DB text
// detector (ONNX, on OpenCV's DNN module), each line read on its own by Tesseract's LSTM engine with
// the script's model that reads it best, the lines of one image in parallel. The reading threads
// share a few engines per script in turn. Engines load when the hot key is pressed and are freed
// after a few idle minutes.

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
}  // namespace platform

namespace tesseract {
class TessBaseAPI;
}

namespace platform {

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
// script, Latin for any other locale. Not Latin beside a Japanese, Chinese or Korean one: their
// models read the digits and signs that most such screens hold, and loaded at the press for a
// screen without Latin words, a Latin engine took a third of the capture's memory.
std::vector<Script> scripts_of_locale(const std::string& locale);

class LineRecognizer final : public TextRecognizer {
 public:
  explicit LineRecognizer(LineRecognizerOptions options = default_line_recognizer_options());
  ~LineRecognizer() override;
  LineRecognizer(const LineRecognizer&) = delete;
  LineRecognizer& operator=(const LineRecognizer&) = delete;

  shell::Result<TextObservations> recognize(const std::string& path) override;
  // The loading runs on the recogniser's own thread, which also frees everything when idle.
  void prepare() override;
  bool shut_down() override;

  // How many Tesseract engines and detectors it holds right now, and of which scripts (tests and
  // benchmarks).
  std::size_t engines_held() const;
  std::vector<Script> scripts_held() const;
  bool detector_held() const;

  static constexpr unsigned kMaxWorkers = 4;
  // Engines of one script held at once: each takes 20–55 MiB. With one, the threads read lines of
  // different scripts side by side; a second one lets two lines of a script be read at once. For
  // Japanese it takes a quarter off a screen's time, and a capture's memory stays near twice what
  // the tesseract command takes (1.5 times with one); a second Latin or Korean engine takes an
  // English chat or a Korean screen past three times the command's memory (3.3 and 3.3), and
  // capping all scripts together made CJK screens load engines again and again. The second one is
  // held only while no other script but Latin holds an engine (engine_limit): captures in several
  // CJK scripts hold all their engines, and with it a day of mixed captures took 404 MiB, not 362.
  static constexpr std::size_t engines_allowed(Script script) { return script == Script::Japanese ? 2 : 1; }

 private:
  using Engine = std::unique_ptr<tesseract::TessBaseAPI>;
  // One script's engines, lent to the reading threads one reading at a time.
  struct Engines {
    std::vector<Engine> idle;
    std::size_t held = 0;     // idle, lent or being loaded
    std::size_t loading = 0;  // of those, being loaded
    bool unavailable = false; // its model cannot be loaded
    bool used = false;        // lent during the current recognition
    // Frees idle engines until `keep` are held; whether any was freed.
    bool free_idle(std::size_t keep);
  };

  void housekeeping();
  void load_at_press();
  std::vector<std::vector<Script>> scripts_of_last_captures() const;
  shell::Result<tesseract_stand_in::TextDetector*> detector_for_use();
  Engine borrow(Script script);
  std::size_t engine_limit(Script script) const;
  Engine load_engine_counted(Script script, std::unique_lock<std::mutex>& lock);
  void give_back(Script script, Engine engine);
  void remember_scripts_used();
  void keep_engines_needed_lately();
  void release();
  void touch(bool press = false);

  LineRecognizerOptions options_;
  unsigned workers_;
  // Held by a recognition and by releasing: they never overlap.
  std::mutex use_;

  // What the reading threads and the loading share.
  mutable std::mutex lending_;
  std::condition_variable returned_;
  std::array<Engines, kScriptCount> engines_;
  std::unique_ptr<tesseract_stand_in::TextDetector> detector_;
  bool detector_loading_ = false;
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
  bool pressed_ = false;
  bool loading_ = false;
  bool loaded_ = false;
  std::chrono::steady_clock::time_point idle_at_;
  std::thread housekeeper_;
};

}  // namespace platform
