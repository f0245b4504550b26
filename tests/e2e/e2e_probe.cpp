// The program as shipped, plus the page probe of the whole-program tests (page_probe.js, read from
// the source tree so that an edit needs no rebuild), with the page's console written out. Built a
// second time with QUILLORY_HELD_RECOGNITION, its recogniser reads as the program's does but only
// once the test has put a file "release-recognition" beside the capture, so that the test watches
// the page and the tray while it reads for as long as it needs.

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <thread>

#include "platform/text_recognition.h"
#include "shell/gtk/gtk_backend.h"
#include "src/run.h"

namespace {

#ifdef QUILLORY_HELD_RECOGNITION
class HeldRecognizer final : public platform::TextRecognizer {
 public:
  explicit HeldRecognizer(platform::TextRecognizer& real) : real_(real) {}
  shell::Result<platform::TextObservations> recognize(const std::string& path) override {
    const auto release = std::filesystem::path(path).parent_path() / "release-recognition";
    while (!std::filesystem::exists(release)) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return real_.recognize(path);
  }
  void prepare() override { real_.prepare(); }
  bool shut_down() override { return real_.shut_down(); }

 private:
  platform::TextRecognizer& real_;
};
#endif

}  // namespace

int main(int argc, char** argv) {
  std::ifstream file(QUILLORY_PAGE_PROBE);
  if (!file) {
    std::cerr << "e2e_probe: cannot read " << QUILLORY_PAGE_PROBE << "\n";
    return 2;
  }
  std::ostringstream script;
  script << file.rdbuf();
  shell::gtk::Options options;
  options.page_scripts.push_back(script.str());
  options.write_console_messages = true;
#ifdef QUILLORY_HELD_RECOGNITION
  HeldRecognizer held(platform::text_recognizer());
  platform::ScopedTextRecognizer installed(held);
#endif
  auto backend = shell::gtk::make_backend(argc, argv, std::move(options));
  return quillory_app::main(*backend);
}
