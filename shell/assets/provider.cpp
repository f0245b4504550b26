// The asset provider over the table that the build compiles into the program.

#include "shell/assets.h"
#include "shell/assets/brotli_stream.h"

namespace shell {
namespace {

class EmbeddedAssets final : public AssetProvider {
 public:
  explicit EmbeddedAssets(const EmbeddedAssetRecord& record) : record_(record) {}

  // Looks the key up in the compiled map and decompresses its stored bytes on every call; an
  // unknown key gives nothing rather than an error.
  std::optional<std::string> get(std::string_view key) const override {
    const AssetEntry* entry = record_.assets.find(key);
    if (entry == nullptr) return std::nullopt;
    return assets::decompress(entry->stored);
  }

  // Each entry still holds its stored, compressed bytes.
  std::span<const AssetEntry> iterate() const override { return record_.assets.entries; }

  // Global hashes come first and the page's own are appended after them; a key with no page entry
  // yields only the global ones.
  std::vector<CspHash> hashes_for_page(std::string_view key) const override {
    std::vector<CspHash> hashes(record_.global_hashes.begin(), record_.global_hashes.end());
    if (const PageHashes* page = record_.page_hashes.find(key)) {
      hashes.insert(hashes.end(), page->hashes.begin(), page->hashes.end());
    }
    return hashes;
  }

 private:
  EmbeddedAssetRecord record_;  // spans into the program's constant data
};

}  // namespace

std::unique_ptr<AssetProvider> embedded_asset_provider(const EmbeddedAssetRecord& record) {
  return std::make_unique<EmbeddedAssets>(record);
}

}  // namespace shell
