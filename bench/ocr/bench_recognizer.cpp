#include "bench/ocr/bench_recognizer.h"

#include "platform/text_recognition.h"

namespace bench {

// Before issue 12 the engines were loaded at start-up and kept for the process's life.
void press_hot_key() { platform::text_recognizer().warm_up(); }
void use_idle_seconds(int) {}

}  // namespace bench
