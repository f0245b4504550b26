#include "src/capture_trigger.h"

#include "platform/text_recognition.h"
#include "src/capture.h"
#include "src/diagnostics.h"

namespace quillory_app {

std::atomic<bool> CAPTURE_IN_PROGRESS{false};

namespace {
// Clears the flag however the capture task ends, so that a fault never blocks later presses.
struct ClearCaptureFlag {
  ~ClearCaptureFlag() { CAPTURE_IN_PROGRESS.store(false, std::memory_order_seq_cst); }
};
}  // namespace

void handle_hot_key(shell::App& app, const shell::HotKey& own, const shell::HotKey& registered,
                    shell::KeyState state) {
  if (state != shell::KeyState::Pressed) return;
  if (registered.id != own.id || registered.modifiers != own.modifiers || registered.key != own.key) return;
  start_capture(app);
}

void start_capture(shell::App& app) {
  if (CAPTURE_IN_PROGRESS.exchange(true, std::memory_order_seq_cst)) {
    debug_line("capture already in progress, ignoring duplicate trigger");
    return;
  }
  app.runtime().spawn_blocking([app]() {
    ClearCaptureFlag clear;
    try {
      capture_screenshot_macos(app);
    } catch (...) {
      // The routine reports its own outcomes; a fault here must still free the flag.
    }
  });
  // The recogniser's engines load while the user selects the region. Queued after the capture: the
  // first press also loads the recogniser's module, which must not hold the capture back.
  app.runtime().spawn_blocking([] { platform::text_recognizer().prepare(); });
}

}  // namespace quillory_app
