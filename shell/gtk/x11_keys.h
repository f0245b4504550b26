#pragma once
// Hot keys in X11 terms: the keysym of a W3C key code and the X modifier mask of the W3C modifier
// bits. Free of X11 headers so the mapping can be tested alone.

#include <cstdint>

#include "shell/hot_key.h"
#include "shell/result.h"

namespace shell::gtk {

struct XKey {
  std::uint32_t keysym = 0;
  std::uint32_t modifiers = 0;  // X modifier mask (ShiftMask, ControlMask, Mod1Mask, Mod4Mask)
};

Result<XKey> x_key_for(const HotKey& key);

}  // namespace shell::gtk
