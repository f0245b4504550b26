#pragma once
// The operating-system services the program calls. On this desktop they are stand-ins for the
// system's own; tests replace them with a scripted double.

#include <cstdint>
#include <memory>

#include "platform/replaceable.h"

namespace platform {

struct OsVersion {
  std::int64_t major = 0;
  std::int64_t minor = 0;
  std::int64_t patch = 0;
};

class System {
 public:
  virtual ~System() = default;
  // True when the process may capture the screen; never shows anything.
  virtual bool preflight_screen_capture_access() = 0;
  // Asks for screen-capture access; the system may prompt the user.
  virtual bool request_screen_capture_access() = 0;
  virtual OsVersion operating_system_version() = 0;
};

// The system in use: the desktop stand-in unless a test installed its own.
System& system();

// Installs a replacement for the life of the guard (tests only).
using ScopedSystem = Replaceable<System>::Scoped;

}  // namespace platform
