#pragma once
// On-device text recognition of an image file, and the JSON answer of its command.

#include <string>

#include "shell/result.h"

namespace quillory_app {

struct OcrResult {
  std::string text;         // the lines' best readings joined by one space
  float confidence = 0.0f;  // their confidences summed over the number of observations
};

// Recognises the text of the image at `path`. The error is the recogniser's description, unchanged.
// Synchronous: runs on the calling thread until recognition has finished.
shell::Result<OcrResult> apple_vision_ocr(std::string path);

// {"text":"…","confidence":0.95} without whitespace; the confidence in the shortest form that reads
// back as the same 32-bit float (0.0 and 1.0 written so), null when it is not finite.
std::string write_ocr_result(OcrResult result);

}  // namespace quillory_app
