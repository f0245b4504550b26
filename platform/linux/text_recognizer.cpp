// The program's text recogniser: the line recogniser, loaded from its module when first needed.

#include <dlfcn.h>

#include <mutex>
#include <thread>

#include "platform/text_recognition.h"

namespace platform {
namespace {

class LoadedOnDemand final : public TextRecognizer {
 public:
  shell::Result<TextObservations> recognize(const std::string& path) override {
    TextRecognizer* recognizer = loaded();
    if (recognizer == nullptr) return shell::fail("text recognition is not available: " + failure_);
    return recognizer->recognize(path);
  }

  // Loading the module takes a moment: not on the caller's thread, which is the event loop's.
  void prepare() override {
    std::thread([this] {
      if (TextRecognizer* recognizer = loaded()) recognizer->prepare();
    }).detach();
  }

 private:
  TextRecognizer* loaded() {
    std::call_once(once_, [this] {
      void* module = dlopen(QUILLORY_RECOGNIZER_MODULE, RTLD_NOW | RTLD_LOCAL);
      if (module == nullptr) {
        failure_ = dlerror();
        return;
      }
      using Make = TextRecognizer* (*)();
      auto make = reinterpret_cast<Make>(dlsym(module, "quillory_make_text_recognizer"));
      if (make == nullptr) {
        failure_ = std::string("the module ") + QUILLORY_RECOGNIZER_MODULE + " has no recogniser";
        return;
      }
      recognizer_ = make();
    });
    return recognizer_;
  }

  std::once_flag once_;
  TextRecognizer* recognizer_ = nullptr;
  std::string failure_;
};

TextRecognizer* current = nullptr;

}  // namespace

TextRecognizer& text_recognizer() {
  if (current) return *current;
  // Never destroyed: a detached preparation may still be loading when the process exits.
  static auto* desktop = new LoadedOnDemand();
  return *desktop;
}

ScopedTextRecognizer::ScopedTextRecognizer(TextRecognizer& replacement) : previous_(current) { current = &replacement; }
ScopedTextRecognizer::~ScopedTextRecognizer() { current = previous_; }

}  // namespace platform
