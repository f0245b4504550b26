#pragma once
// System-wide hot keys in the global-shortcut service's terms: W3C UI Events modifier bits and
// physical key codes numbered in the order of the W3C `code` values.

#include <cstdint>

namespace shell {

namespace modifier {
inline constexpr std::uint32_t kAlt = 0x1;
inline constexpr std::uint32_t kAltGraph = 0x2;
inline constexpr std::uint32_t kCapsLock = 0x4;
inline constexpr std::uint32_t kControl = 0x8;
inline constexpr std::uint32_t kFn = 0x10;
inline constexpr std::uint32_t kFnLock = 0x20;
inline constexpr std::uint32_t kMeta = 0x40;
inline constexpr std::uint32_t kNumLock = 0x80;
inline constexpr std::uint32_t kScrollLock = 0x100;
inline constexpr std::uint32_t kShift = 0x200;
inline constexpr std::uint32_t kSymbol = 0x400;
inline constexpr std::uint32_t kSymbolLock = 0x800;
inline constexpr std::uint32_t kHyper = 0x1000;
inline constexpr std::uint32_t kSuper = 0x2000;  // the Command key
}  // namespace modifier

namespace key_code {
inline constexpr std::uint8_t kKeyA = 19;
inline constexpr std::uint8_t kKeyS = 37;
}  // namespace key_code

struct HotKey {
  std::uint32_t modifiers = 0;
  std::uint32_t id = 0;  // modifiers << 16 | key
  std::uint8_t key = 0;

  static constexpr HotKey make(std::uint32_t modifiers, std::uint8_t key) {
    return HotKey{modifiers, (modifiers << 16) | key, key};
  }
  bool operator==(const HotKey&) const = default;
};

enum class KeyState { Pressed, Released };

}  // namespace shell
