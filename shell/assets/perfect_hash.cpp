/*
 * Looks up the build-time perfect hash maps. Each key is hashed once with SipHash-1-3, keyed by
 * the map's hash_key. The hash picks a displacement pair, and the pair with the hash picks the
 * key's one slot, where a byte comparison confirms or rejects the key. The hash must agree with
 * how the build placed the entries.
 */
#include "shell/assets/perfect_hash.h"

#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/params.h>

#include <array>
#include <cstdlib>
#include <memory>

namespace shell::assets {
namespace {

EVP_MAC* siphash() {
  // Fetched once for the whole run; a missing algorithm means a broken OpenSSL install.
  static EVP_MAC* const mac = [] {
    EVP_MAC* m = EVP_MAC_fetch(nullptr, "SIPHASH", nullptr);
    if (m == nullptr) std::abort();
    return m;
  }();
  return mac;
}

// Reads the bytes little-endian: p[0] is the lowest byte, so 01 followed by seven 00 bytes gives
// 1.
std::uint64_t read_le64(const unsigned char* p) {
  std::uint64_t v = 0;
  for (int i = 7; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}

}  // namespace

SlotHashes slot_hashes(std::string_view key, std::uint64_t hash_key) {
  // SipHash key: k0 = 0, k1 = the map's hash key, both little-endian.
  std::array<unsigned char, 16> mac_key{};
  // Only bytes 8 to 15 are filled; for hash_key 0x0102, mac_key[8] is 0x02, mac_key[9] is 0x01 and
  // the rest stay zero.
  for (int i = 0; i < 8; ++i) mac_key[8 + i] = static_cast<unsigned char>(hash_key >> (8 * i));

  // A 16-byte output with one compression round and three finalisation rounds makes SipHash-1-3
  // with a 128-bit digest.
  std::size_t size = 16;
  unsigned int c_rounds = 1;
  unsigned int d_rounds = 3;
  const OSSL_PARAM params[] = {
      OSSL_PARAM_construct_size_t(OSSL_MAC_PARAM_SIZE, &size),
      OSSL_PARAM_construct_uint(OSSL_MAC_PARAM_C_ROUNDS, &c_rounds),
      OSSL_PARAM_construct_uint(OSSL_MAC_PARAM_D_ROUNDS, &d_rounds),
      OSSL_PARAM_construct_end(),
  };
  std::unique_ptr<EVP_MAC_CTX, decltype(&EVP_MAC_CTX_free)> ctx(EVP_MAC_CTX_new(siphash()),
                                                                 &EVP_MAC_CTX_free);
  std::array<unsigned char, 16> out{};
  std::size_t out_len = 0;
  if (!ctx || EVP_MAC_init(ctx.get(), mac_key.data(), mac_key.size(), params) != 1 ||
      EVP_MAC_update(ctx.get(), reinterpret_cast<const unsigned char*>(key.data()), key.size()) != 1 ||
      EVP_MAC_final(ctx.get(), out.data(), &out_len, out.size()) != 1 || out_len != out.size()) {
    std::abort();  // only on allocation failure inside OpenSSL
  }
  // The digest gives three 32-bit values: the high and low halves of the first word and the low
  // half of the second. The high half of the second word is not used.
  const std::uint64_t lower = read_le64(out.data());
  const std::uint64_t upper = read_le64(out.data() + 8);
  return {static_cast<std::uint32_t>(lower >> 32), static_cast<std::uint32_t>(lower),
          static_cast<std::uint32_t>(upper)};
}

}  // namespace shell::assets

namespace shell {

template <typename Entry>
const Entry* PerfectHashMap<Entry>::find(std::string_view key) const {
  // An empty map answers null before any hashing, so no index is ever taken into an empty span.
  if (entries.empty() || displacements.empty()) return nullptr;
  const assets::SlotHashes h = assets::slot_hashes(key, hash_key);
  const Displacement d = displacements[assets::displacement_index(h, displacements.size())];
  const Entry& entry = entries[assets::slot_of(h, d, entries.size())];
  // A key that is not in the map still lands in some slot, so this comparison is what rejects it.
  return entry.key == key ? &entry : nullptr;
}

// find is defined only in this file, so these two entry types are the only ones other files can
// call it with.
template struct PerfectHashMap<AssetEntry>;
template struct PerfectHashMap<PageHashes>;

}  // namespace shell
