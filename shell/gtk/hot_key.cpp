// System-wide hot keys: passive X11 key grabs on the root window.

#include "shell/gtk/desktop.h"
#include "shell/gtk/x11_keys.h"

#include <X11/Xlib.h>
#include <gdk/gdkx.h>

#include <array>
#include <cstdio>

namespace shell::gtk {
namespace {

// A grab counts whatever the state of NumLock (Mod2) and CapsLock: one grab per combination.
constexpr std::array<unsigned, 4> kLockVariants = {0, LockMask, Mod2Mask, LockMask | Mod2Mask};
// Stripped from a press's state before comparing it with the grab's modifiers, matching the four
// lock variants that were grabbed.
constexpr unsigned kIgnoredModifiers = LockMask | Mod2Mask;

// Runs for every X event GDK receives on the root window; GDK_FILTER_CONTINUE lets GDK go on with
// the event, so the filter only watches.
GdkFilterReturn on_root_event(GdkXEvent* xevent, GdkEvent*, gpointer data) {
  static_cast<GtkBackend*>(data)->hot_key_x_event(xevent);
  return GDK_FILTER_CONTINUE;
}

std::string describe(const HotKey& key) {
  char text[64];
  std::snprintf(text, sizeof text, "modifiers 0x%x, key code %u", key.modifiers, static_cast<unsigned>(key.key));
  return text;
}

}  // namespace

Result<void> GtkBackend::register_hot_key(const HotKey& key) {
  auto x = x_key_for(key);
  if (!x) return x.error();
  GdkDisplay* display = gdk_display_get_default();
  if (display == nullptr || !GDK_IS_X11_DISPLAY(display)) return fail("global hot keys need an X11 display");
  Display* xdisplay = GDK_DISPLAY_XDISPLAY(display);
  const KeyCode keycode = XKeysymToKeycode(xdisplay, x->keysym);
  if (keycode == 0) return fail("hot key " + describe(key) + ": the keyboard has no such key");
  const ::Window root = DefaultRootWindow(xdisplay);

  // XSync makes the server report any grab error before the trap is popped. A key already grabbed
  // by another client fails here.
  gdk_x11_display_error_trap_push(display);
  for (unsigned lock : kLockVariants) {
    XGrabKey(xdisplay, keycode, x->modifiers | lock, root, False, GrabModeAsync, GrabModeAsync);
  }
  XSync(xdisplay, False);
  if (gdk_x11_display_error_trap_pop(display) != 0) {
    gdk_x11_display_error_trap_push(display);
    // All four variants are released, since some may have been granted before the one that failed.
    for (unsigned lock : kLockVariants) XUngrabKey(xdisplay, keycode, x->modifiers | lock, root);
    XSync(xdisplay, False);
    gdk_x11_display_error_trap_pop_ignored(display);
    return fail("hot key " + describe(key) + " is already taken by another program");
  }
  // One filter serves every grab; hot_key_x_event scans the list.
  if (!filter_installed_) {
    gdk_window_add_filter(gdk_get_default_root_window(), on_root_event, this);
    filter_installed_ = true;
  }
  // The stored modifiers exclude the lock bits.
  grabs_.push_back(std::make_unique<HotKeyGrab>(HotKeyGrab{key, keycode, x->modifiers, false}));
  return {};
}

void GtkBackend::hot_key_x_event(void* raw) {
  const XEvent& event = *static_cast<XEvent*>(raw);
  if (event.type != KeyPress && event.type != KeyRelease) return;
  const XKeyEvent& key = event.xkey;
  for (auto& grab : grabs_) {
    if (static_cast<int>(key.keycode) != grab->keycode) continue;
    if (event.type == KeyPress) {
      // Ctrl+Shift with NumLock on gives the state Control|Shift|Mod2; without Mod2 that equals
      // the grab, so the press counts.
      if ((key.state & ~kIgnoredModifiers) != grab->modifiers) continue;
      grab->pressed = true;
      host_->hot_key_event(grab->key, KeyState::Pressed);
    } else if (grab->pressed) {
      // Matched by key alone: synthetic key tools let go of the modifiers before the key.
      grab->pressed = false;
      host_->hot_key_event(grab->key, KeyState::Released);
    }
  }
}

}  // namespace shell::gtk
