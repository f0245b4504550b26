/*
 * Checks how a portable hot key becomes an X11 keysym and modifier mask: the capture key, the
 * order of key codes, and the errors for codes and modifiers X11 cannot express.
 */
#include "shell/gtk/x11_keys.h"

#include <gtest/gtest.h>
// After the test framework: X11's macros (None, ...) would break its templates.
#include <X11/X.h>
#include <X11/keysym.h>

namespace shell::gtk {
namespace {

TEST(X11Keys, TheCaptureHotKeyIsShiftSuperS) {
  auto x = x_key_for(HotKey::make(modifier::kShift | modifier::kSuper, key_code::kKeyS));
  ASSERT_TRUE(x.ok()) << x.error().message;
  EXPECT_EQ(x->keysym, static_cast<std::uint32_t>(XK_s));
  EXPECT_EQ(x->modifiers, static_cast<std::uint32_t>(ShiftMask | Mod4Mask));
}

// Traced: 0 is grave, 5 to 14 are digits 0 to 9, 19 to 44 are letters a to z, 49 is slash; Control
// alone maps to ControlMask.
TEST(X11Keys, KeysFollowTheW3cCodeOrder) {
  struct Case {
    std::uint8_t code;
    std::uint32_t keysym;
  } cases[] = {{0, XK_grave}, {5, XK_0}, {14, XK_9}, {19, XK_a}, {44, XK_z}, {49, XK_slash}};
  for (const auto& c : cases) {
    auto x = x_key_for(HotKey::make(modifier::kControl, c.code));
    ASSERT_TRUE(x.ok()) << int(c.code);
    EXPECT_EQ(x->keysym, c.keysym) << int(c.code);
    EXPECT_EQ(x->modifiers, static_cast<std::uint32_t>(ControlMask));
  }
}

// Code 17 lies inside the range yet has no X11 key, 200 lies past it, and Hyper fails even beside
// the mappable Shift and S.
TEST(X11Keys, KeysAndModifiersWithoutAnX11FormAreErrors) {
  EXPECT_FALSE(x_key_for(HotKey::make(modifier::kShift, 17)).ok());   // IntlRo
  EXPECT_FALSE(x_key_for(HotKey::make(modifier::kShift, 200)).ok());  // past the writing-system keys
  auto hyper = x_key_for(HotKey::make(modifier::kHyper | modifier::kShift, key_code::kKeyS));
  ASSERT_FALSE(hyper.ok());
  EXPECT_NE(hyper.error().message.find("0x1000"), std::string::npos) << hyper.error().message;
}

}  // namespace
}  // namespace shell::gtk
