// Takes Shift+Super+S on the root window, as another program would, and holds it until killed.
// Prints "held" once the grab is in place.

#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <unistd.h>

#include <cstdio>

int main() {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "cannot open the display\n");
    return 1;
  }
  XGrabKey(display, XKeysymToKeycode(display, XK_s), ShiftMask | Mod4Mask, DefaultRootWindow(display), False,
           GrabModeAsync, GrabModeAsync);
  XSync(display, False);
  std::printf("held\n");
  std::fflush(stdout);
  for (;;) pause();
}
