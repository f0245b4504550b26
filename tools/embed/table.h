#pragma once
// Building the embedded asset table from the front end's output folder, and writing it out as
// constant data of the program.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "shell/assets.h"
#include "shell/result.h"

namespace quillory_embed {

struct SourceFile {
  std::string key;  // "/" + the path relative to the folder, "/" separated
  std::string bytes;
};

struct StoredFile {
  std::string key;
  std::string stored;  // one Brotli stream
};

struct HashSource {
  shell::CspHash::Kind kind;
  std::string source;  // "'sha256-<Base64>'"
};

struct PageEntry {
  std::string key;
  std::vector<HashSource> hashes;
};

struct MapLayout {
  std::uint64_t hash_key = 0;
  std::vector<shell::Displacement> displacements;
  std::vector<std::size_t> order;  // order[slot] = index of the key that owns the slot
};

struct Table {
  std::uint64_t asset_hash_key = 0;
  std::vector<shell::Displacement> asset_displacements;
  std::vector<StoredFile> files;  // in slot order
  std::vector<HashSource> global_hashes;
  std::uint64_t page_hash_key = 0;
  std::vector<shell::Displacement> page_displacements;
  std::vector<PageEntry> pages;  // in slot order; only pages with inline scripts or styles
};

// Every regular file below `folder`, in a stable order.
shell::Result<std::vector<SourceFile>> read_folder(const std::filesystem::path& folder);

// One complete Brotli stream of `bytes` with a 22-bit window.
shell::Result<std::string> compress(std::string_view bytes);

// A hash key and displacement pairs under which every key has its own slot. The search is
// seeded by a constant, so the same keys always give the same layout.
shell::Result<MapLayout> layout_perfect_hash(const std::vector<std::string>& keys);

// "'sha256-" + Base64 of the SHA-256 digest of `bytes` + "'".
std::string sha256_source(std::string_view bytes);

// Compresses the files, lays out both maps and computes the hashes: one global script hash for
// every file that a page loads by <script src>, and per-page hashes of inline scripts and styles.
shell::Result<Table> build_table(const std::vector<SourceFile>& files);

// A view of `table` in the form that the asset provider reads; it points into `table`.
class RecordView {
 public:
  explicit RecordView(const Table& table);
  RecordView(const RecordView&) = delete;  // the record points into this view's own lists
  RecordView& operator=(const RecordView&) = delete;
  const shell::EmbeddedAssetRecord& record() const { return record_; }

 private:
  std::vector<shell::AssetEntry> entries_;
  std::vector<shell::CspHash> global_hashes_;
  std::vector<std::vector<shell::CspHash>> page_hash_lists_;
  std::vector<shell::PageHashes> pages_;
  shell::EmbeddedAssetRecord record_;
};

struct GeneratedSource {
  std::string cpp;   // C++ that defines `const shell::EmbeddedAssetRecord& <function>()`
  std::string blob;  // the stored streams, which the C++ includes from `blob_path`
};

// `function` is a qualified name such as "quillory_app::embedded_asset_record".
GeneratedSource generate_source(const Table& table, std::string_view function,
                                const std::filesystem::path& blob_path);

}  // namespace quillory_embed
