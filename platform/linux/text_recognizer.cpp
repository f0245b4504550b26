// The program's text recogniser: the line recogniser, loaded from its module when first needed.

#include <dlfcn.h>

#include <mutex>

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

  void prepare() override {
    if (TextRecognizer* recognizer = loaded()) recognizer->prepare();
  }

  // Never loads the module: a program that never read has nothing to end. The pool that loads it
  // has been joined by now.
  bool shut_down() override { return recognizer_ == nullptr || recognizer_->shut_down(); }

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

}  // namespace

TextRecognizer& text_recognizer() { return Replaceable<TextRecognizer>::installed_or<LoadedOnDemand>(); }

}  // namespace platform
