#pragma once
// Slot hashing of the build-time perfect-hash maps, shared by the lookup and the generator.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "shell/assets.h"

namespace shell::assets {

// The three 32-bit parts of a key's 128-bit SipHash-1-3 under the map's hash key: `g` picks the
// key's displacement pair, `f1` and `f2` are displaced into its slot.
struct SlotHashes {
  std::uint32_t g;
  std::uint32_t f1;
  std::uint32_t f2;
};

SlotHashes slot_hashes(std::string_view key, std::uint64_t hash_key);

inline std::uint32_t displacement_index(const SlotHashes& h, std::size_t displacement_count) {
  return h.g % static_cast<std::uint32_t>(displacement_count);
}

inline std::uint32_t slot_of(const SlotHashes& h, Displacement d, std::size_t entry_count) {
  return (d.d2 + h.f1 * d.d1 + h.f2) % static_cast<std::uint32_t>(entry_count);
}

}  // namespace shell::assets
