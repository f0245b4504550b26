#pragma once
// The desktop backend: GTK 3 windows with WebKitGTK 4.1 web views, a status icon, X11 hot keys and
// a Unix-socket single-instance guard.

#include <memory>
#include <string>
#include <vector>

#include "shell/backend.h"

namespace shell::gtk {

// Test seams; the program itself uses the defaults.
struct Options {
  // Scripts added to own-scheme pages after the bridge, at document start, in the page's world.
  std::vector<std::string> page_scripts;
  // Writes the pages' console messages to standard error (WebKit's choice of stream).
  bool write_console_messages = false;
};

std::unique_ptr<Backend> make_backend(int argc, char** argv, Options options = {});

}  // namespace shell::gtk
