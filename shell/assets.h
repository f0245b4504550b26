#pragma once
// The embedded front-end files and how the shell serves them to its web views.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace shell {

// A content-security source of a script or a stylesheet: "'sha256-<Base64 digest>'".
struct CspHash {
  enum class Kind { script, style };
  Kind kind;
  std::string_view source;
};

// One stored file: its URL path ("/index.html") and one complete Brotli stream of its bytes,
// both where the program image holds them.
struct AssetEntry {
  std::string_view key;
  std::string_view stored;
};

// The hashes that apply to one page alone.
struct PageHashes {
  std::string_view key;
  std::span<const CspHash> hashes;
};

struct Displacement {
  std::uint32_t d1;
  std::uint32_t d2;
};

// A map generated at build time in which every key has its own slot; a lookup is one hash
// computation and one key comparison.
template <typename Entry>
struct PerfectHashMap {
  std::uint64_t hash_key = 0;
  std::span<const Displacement> displacements;
  std::span<const Entry> entries;  // in slot order

  // The entry whose key equals `key` byte for byte, or null.
  const Entry* find(std::string_view key) const;
};

// The table that the build compiles into the program.
struct EmbeddedAssetRecord {
  PerfectHashMap<AssetEntry> assets;
  std::span<const CspHash> global_hashes;  // apply to every page
  PerfectHashMap<PageHashes> page_hashes;
};

// The files of the front end, keyed by URL path ("/index.html", "/assets/...").
class AssetProvider {
 public:
  virtual ~AssetProvider() = default;
  // The decompressed bytes of the file stored under `key`, or nothing when there is none.
  virtual std::optional<std::string> get(std::string_view key) const = 0;
  // Every (key, stored bytes) pair.
  virtual std::span<const AssetEntry> iterate() const { return {}; }
  // The global hashes followed by those of the page `key`.
  virtual std::vector<CspHash> hashes_for_page(std::string_view /*key*/) const { return {}; }
  // Called once by the shell when the application starts.
  virtual void setup() {}
};

// The provider over an embedded record; it decompresses the file on every `get` and caches
// nothing. A stream that does not decompress answers as a missing key.
std::unique_ptr<AssetProvider> embedded_asset_provider(const EmbeddedAssetRecord& record);

struct Header {
  std::string name;
  std::string value;
};

struct AssetResponse {
  int status = 200;
  std::vector<Header> headers;
  std::string body;

  // The value of the header `name` (compared without regard to case), or nothing.
  std::optional<std::string_view> header(std::string_view name) const;
};

// Answers one request of a window's web view on the shell's own scheme: `url` is the whole
// request URL ("quillory-app://localhost/assets/x.js?v=1"), `window_origin` the origin of the
// window that asked. Unknown paths fall back to "/index.html"; only a table without that page
// answers 500 "asset not found: <path>".
AssetResponse serve(std::string_view url, const AssetProvider& assets,
                    std::string_view window_origin);

}  // namespace shell
