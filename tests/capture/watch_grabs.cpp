// Tells when another client has taken both the pointer and the keyboard, as an interactive region
// selection does once it is ready for the user, without taking them itself (a grab of its own
// could make the selection's grab fail). An invisible window under the pointer and with the input
// focus hears the grabs as the pointer leaving it and the focus going, both in grab mode.
//
// Usage: watch_grabs SECONDS. Prints "watching" once it listens and "grabbed" once both are taken;
// exits 0 then, 1 when SECONDS passed first.

#include <X11/Xlib.h>
#include <poll.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s SECONDS\n", argv[0]);
    return 2;
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(std::atoi(argv[1]));
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "cannot open the display\n");
    return 1;
  }
  const int screen = DefaultScreen(display);
  const int width = DisplayWidth(display, screen), height = DisplayHeight(display, screen);
  XSetWindowAttributes attributes{};
  attributes.override_redirect = True;
  attributes.event_mask = StructureNotifyMask | LeaveWindowMask | FocusChangeMask;
  const Window window = XCreateWindow(display, RootWindow(display, screen), 0, 0, width, height, 0, CopyFromParent,
                                      InputOnly, CopyFromParent, CWOverrideRedirect | CWEventMask, &attributes);
  XMapWindow(display, window);
  XEvent event;
  do XNextEvent(display, &event);
  while (event.type != MapNotify);
  XWarpPointer(display, None, window, 0, 0, 0, 0, width / 2, height / 2);
  XSetInputFocus(display, window, RevertToPointerRoot, CurrentTime);
  XSync(display, False);
  std::printf("watching\n");
  std::fflush(stdout);

  bool pointer = false, keyboard = false;
  while (!(pointer && keyboard)) {
    if (XPending(display) == 0) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) return 1;
      pollfd connection{ConnectionNumber(display), POLLIN, 0};
      poll(&connection, 1, static_cast<int>(left.count()));
      continue;
    }
    XNextEvent(display, &event);
    if (event.type == LeaveNotify && event.xcrossing.mode == NotifyGrab) pointer = true;
    if (event.type == FocusOut && event.xfocus.mode == NotifyGrab) keyboard = true;
  }
  std::printf("grabbed\n");
  std::fflush(stdout);
  XCloseDisplay(display);
  return 0;
}
