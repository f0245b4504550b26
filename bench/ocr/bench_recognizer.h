#pragma once
// What the benchmark asks of the recogniser's life cycle, apart from recognising.

#include <string>

namespace bench {

// What a press of the hot key does for recognition (the capture itself is not run).
void press_hot_key();
// From now on a recogniser of its own reads, one that frees its engines after `idle_seconds` and,
// when `models` is not empty, reads with those Tesseract models ("Latin,Japanese,Hangul,HanS,HanT":
// Latin, Japanese, Korean, Simplified and Traditional Chinese), to measure other choices.
void use_own_recognizer(int idle_seconds, const std::string& models);
// Frees that recogniser: before the process ends, while Tesseract's own caches still stand.
void drop_own_recognizer();

}  // namespace bench
