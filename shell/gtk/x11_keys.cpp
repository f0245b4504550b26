/*
 * Turns a HotKey into an X11 keysym and modifier mask. The key code indexes a table of keysyms,
 * and each known modifier bit is swapped for its X mask. A key or modifier bit with no X
 * counterpart makes the whole key fail rather than being dropped.
 */
#include "shell/gtk/x11_keys.h"

#include <X11/X.h>
#include <X11/keysym.h>

#include <array>
#include <cstdio>

namespace shell::gtk {
namespace {

// The writing-system keys in the order of the W3C `code` values (Backquote = 0 ... Slash = 49);
// 0 where X has no keysym of its own (IntlRo, IntlYen).
constexpr std::array<std::uint32_t, 50> kWritingSystemKeys = {
    XK_grave, XK_backslash, XK_bracketleft, XK_bracketright, XK_comma,
    XK_0, XK_1, XK_2, XK_3, XK_4, XK_5, XK_6, XK_7, XK_8, XK_9,
    XK_equal, XK_less, 0, 0,
    XK_a, XK_b, XK_c, XK_d, XK_e, XK_f, XK_g, XK_h, XK_i, XK_j, XK_k, XK_l, XK_m,
    XK_n, XK_o, XK_p, XK_q, XK_r, XK_s, XK_t, XK_u, XK_v, XK_w, XK_x, XK_y, XK_z,
    XK_minus, XK_period, XK_apostrophe, XK_semicolon, XK_slash,
};

struct ModifierMapping {
  std::uint32_t bit;
  std::uint32_t mask;
};
constexpr std::array<ModifierMapping, 4> kModifiers = {{
    {modifier::kShift, ShiftMask},
    {modifier::kControl, ControlMask},
    {modifier::kAlt, Mod1Mask},
    {modifier::kSuper, Mod4Mask},
}};

}  // namespace

Result<XKey> x_key_for(const HotKey& key) {
  // Codes 50 and above, and codes 17 and 18 (IntlRo, IntlYen), are refused. For example,
  // key_code::kKeyA (19) gives XK_a.
  if (key.key >= kWritingSystemKeys.size() || kWritingSystemKeys[key.key] == 0) {
    return fail("hot key: key code " + std::to_string(key.key) + " has no X11 key");
  }
  XKey x{kWritingSystemKeys[key.key], 0};
  // Each mapped bit is cleared from left, so whatever remains are bits with no mask, such as Meta,
  // Hyper, AltGraph or the locks.
  std::uint32_t left = key.modifiers;
  for (const auto& m : kModifiers) {
    if (left & m.bit) {
      x.modifiers |= m.mask;
      left &= ~m.bit;
    }
  }
  // For example, kShift | kMeta (0x240) leaves 0x40 and fails with "modifiers 0x40".
  if (left != 0) {
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%x", left);
    return fail(std::string("hot key: modifiers ") + hex + " have no X11 mask");
  }
  return x;
}

}  // namespace shell::gtk
