// The recogniser as a module of its own, which the program loads at the first hot-key press: its
// libraries (Tesseract, OpenCV and theirs) are not loaded into an idle program that never reads.

#include "platform/linux/line_recognizer.h"

extern "C" __attribute__((visibility("default"))) platform::TextRecognizer* quillory_make_text_recognizer() {
  // Never destroyed: the blocking pool may still be reading when the process exits.
  return new platform::LineRecognizer();
}
