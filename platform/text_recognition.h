#pragma once
// On-device text recognition: the text lines of an image, each with its candidate readings.
// On this desktop a stand-in serves it; tests replace it with a scripted double.

#include <optional>
#include <string>
#include <vector>

#include "platform/replaceable.h"
#include "shell/result.h"

namespace platform {

// One reading of a text line; the confidence lies in 0…1.
struct RecognizedText {
  std::string string;
  float confidence = 0.0f;
};

// One text line found in the image, with its readings best first (possibly none).
struct TextObservation {
  std::vector<RecognizedText> candidates;
};

// The request's results: the observations in reading order, or nothing at all (no results).
using TextObservations = std::optional<std::vector<TextObservation>>;

class TextRecognizer {
 public:
  virtual ~TextRecognizer() = default;
  // Recognises the image file at `path` (accurate level, language correction, the language found
  // automatically). The error is the recogniser's own description, naming the file and the reason.
  // Any thread; recognitions run one at a time.
  virtual shell::Result<TextObservations> recognize(const std::string& path) = 0;
  // Starts loading what recognition will need, in the background, and returns: run on the blocking
  // pool when the hot key is pressed, so that loading overlaps the user's selection. A recognition
  // started meanwhile waits for what it needs. Any thread but the event loop's.
  virtual void prepare() = 0;
  // Ends the recogniser's own background work: called once as the program ends, after the blocking
  // pool has been joined. Work not yet started never starts. False when a step that cannot be left
  // halfway (a model being read) is still running: the process must then end at once, without the
  // libraries' own end, which would tear down what that step still uses.
  virtual bool shut_down() { return true; }
};

// The recogniser in use: the desktop stand-in unless a test installed its own.
TextRecognizer& text_recognizer();

// Installs a replacement for the life of the guard (tests only).
using ScopedTextRecognizer = Replaceable<TextRecognizer>::Scoped;

}  // namespace platform
