// The Linux/X11 stand-in for the system services.

#include <X11/Xlib.h>

#include "platform/system.h"

namespace platform {
namespace {

// The system feature level this stand-in provides: everything the program needs of its platform.
constexpr OsVersion kStandInSystemVersion{14, 0, 0};

// Screen capture needs nothing but a display the process can open.
bool display_can_be_opened() {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return false;
  XCloseDisplay(display);
  return true;
}

class LinuxSystem final : public System {
 public:
  bool preflight_screen_capture_access() override { return display_can_be_opened(); }
  // There is nothing to grant on X11: asking only tells whether capture works.
  bool request_screen_capture_access() override { return display_can_be_opened(); }
  OsVersion operating_system_version() override { return kStandInSystemVersion; }
};

}  // namespace

System& system() { return Replaceable<System>::installed_or<LinuxSystem>(); }

}  // namespace platform
