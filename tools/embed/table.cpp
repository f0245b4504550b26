#include "tools/embed/table.h"

#include <brotli/encode.h>
#include <libxml/HTMLparser.h>
#include <libxml/tree.h>
#include <openssl/evp.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <memory>
#include <numeric>
#include <random>
#include <set>
#include <sstream>

#include "shell/assets/perfect_hash.h"

namespace quillory_embed {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kKeysPerBucket = 5;
constexpr int kHashKeyAttempts = 1000;
constexpr std::uint64_t kLayoutSeed = 0x7175696c6c6f7279;  // fixed: reproducible builds

// Places every bucket of keys under one hash key, largest buckets first; nothing when some
// bucket finds no displacement pair.
std::optional<MapLayout> try_layout(const std::vector<std::string>& keys, std::uint64_t hash_key) {
  const std::size_t n = keys.size();
  const std::size_t bucket_count = (n + kKeysPerBucket - 1) / kKeysPerBucket;
  std::vector<shell::assets::SlotHashes> hashes;
  std::vector<std::vector<std::size_t>> buckets(bucket_count);
  for (std::size_t i = 0; i < n; ++i) {
    hashes.push_back(shell::assets::slot_hashes(keys[i], hash_key));
    buckets[shell::assets::displacement_index(hashes.back(), bucket_count)].push_back(i);
  }
  std::vector<std::size_t> by_size(bucket_count);
  std::iota(by_size.begin(), by_size.end(), 0);
  std::stable_sort(by_size.begin(), by_size.end(), [&](std::size_t a, std::size_t b) {
    return buckets[a].size() > buckets[b].size();
  });

  MapLayout layout{hash_key, std::vector<shell::Displacement>(bucket_count, {0, 0}),
                   std::vector<std::size_t>(n, n)};
  std::vector<std::uint32_t> slots;
  for (const std::size_t b : by_size) {
    bool placed = false;
    for (std::uint32_t d1 = 0; d1 < n && !placed; ++d1) {
      for (std::uint32_t d2 = 0; d2 < n && !placed; ++d2) {
        slots.clear();
        for (const std::size_t k : buckets[b]) {
          const std::uint32_t slot = shell::assets::slot_of(hashes[k], {d1, d2}, n);
          if (layout.order[slot] != n || std::ranges::find(slots, slot) != slots.end()) break;
          slots.push_back(slot);
        }
        if (slots.size() != buckets[b].size()) continue;
        for (std::size_t j = 0; j < slots.size(); ++j) layout.order[slots[j]] = buckets[b][j];
        layout.displacements[b] = {d1, d2};
        placed = true;
      }
    }
    if (!placed) return std::nullopt;
  }
  return layout;
}

std::string_view text_of(const xmlChar* text) {
  return text == nullptr ? std::string_view{} : reinterpret_cast<const char*>(text);
}

std::string content_of(xmlNode* element) {
  std::unique_ptr<xmlChar, decltype(xmlFree)> text(xmlNodeGetContent(element), xmlFree);
  return std::string(text_of(text.get()));
}

// The key of a script that `page_key` loads from `src`, or nothing for another origin.
std::optional<std::string> script_key(std::string_view page_key, std::string_view src) {
  src = src.substr(0, src.find_first_of("?#"));
  if (src.empty() || src.find(':') != std::string_view::npos || src.starts_with("//")) {
    return std::nullopt;
  }
  const fs::path page_dir = fs::path(page_key).parent_path();
  const fs::path joined = src.starts_with('/') ? fs::path(src) : page_dir / src;
  return joined.lexically_normal().generic_string();
}

struct PageScan {
  std::vector<std::string> script_keys;
  std::vector<HashSource> inline_hashes;
};

void scan_elements(xmlNode* node, std::string_view page_key, PageScan& scan) {
  for (; node != nullptr; node = node->next) {
    if (node->type == XML_ELEMENT_NODE) {
      const std::string_view name = text_of(node->name);
      if (name == "script") {
        std::unique_ptr<xmlChar, decltype(xmlFree)> src(
            xmlGetProp(node, reinterpret_cast<const xmlChar*>("src")), xmlFree);
        if (src) {
          if (auto key = script_key(page_key, text_of(src.get()))) scan.script_keys.push_back(*key);
        } else if (const std::string body = content_of(node); !body.empty()) {
          scan.inline_hashes.push_back({shell::CspHash::Kind::script, sha256_source(body)});
        }
      } else if (name == "style") {
        if (const std::string body = content_of(node); !body.empty()) {
          scan.inline_hashes.push_back({shell::CspHash::Kind::style, sha256_source(body)});
        }
      }
    }
    scan_elements(node->children, page_key, scan);
  }
}

PageScan scan_page(const SourceFile& page) {
  PageScan scan;
  std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)> doc(
      htmlReadMemory(page.bytes.data(), static_cast<int>(page.bytes.size()), page.key.c_str(),
                     "UTF-8", HTML_PARSE_RECOVER | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING |
                                  HTML_PARSE_NONET),
      &xmlFreeDoc);
  if (doc) scan_elements(xmlDocGetRootElement(doc.get()), page.key, scan);
  return scan;
}

std::string cpp_string(std::string_view text) {
  std::string out = "\"";
  for (const unsigned char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c >= 0x20 && c < 0x7f) {
      out += static_cast<char>(c);
    } else {
      static constexpr char kOctal[] = "01234567";
      out += '\\';
      out += kOctal[c >> 6];
      out += kOctal[(c >> 3) & 7];
      out += kOctal[c & 7];
    }
  }
  return out + "\"";
}

std::string displacement_list(const std::vector<shell::Displacement>& displacements) {
  std::string out;
  for (const shell::Displacement& d : displacements) {
    out += "{" + std::to_string(d.d1) + "u, " + std::to_string(d.d2) + "u}, ";
  }
  return out;
}

std::string kind_name(shell::CspHash::Kind kind) {
  return kind == shell::CspHash::Kind::script ? "shell::CspHash::Kind::script"
                                              : "shell::CspHash::Kind::style";
}

std::string hash_list(const std::vector<HashSource>& hashes) {
  std::string out;
  for (const HashSource& h : hashes) out += "{" + kind_name(h.kind) + ", " + cpp_string(h.source) + "}, ";
  return out;
}

// An array definition, or nothing when it would be empty (C++ has no empty arrays); `span`
// becomes the name to refer to it by, "{}" for none.
std::string array_or_empty(std::string_view type, std::string_view name, const std::string& items,
                           std::string& span) {
  if (items.empty()) {
    span = "{}";
    return {};
  }
  span = std::string(name);
  return "const " + std::string(type) + " " + std::string(name) + "[] = {" + items + "};\n";
}

std::string hex64(std::uint64_t v) {
  std::ostringstream out;
  out << "0x" << std::hex << v << "ull";
  return out.str();
}

}  // namespace

shell::Result<std::vector<SourceFile>> read_folder(const fs::path& folder) {
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) return shell::fail("not a folder: " + folder.string());
  std::vector<SourceFile> files;
  for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    std::ifstream in(it->path(), std::ios::binary);
    std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (!in.good() && !in.eof()) return shell::fail("cannot read " + it->path().string());
    files.push_back({"/" + it->path().lexically_relative(folder).generic_string(), std::move(bytes)});
  }
  if (ec) return shell::fail("cannot list " + folder.string() + ": " + ec.message());
  std::ranges::sort(files, {}, &SourceFile::key);
  return files;
}

shell::Result<std::string> compress(std::string_view bytes) {
  std::string out(BrotliEncoderMaxCompressedSize(bytes.size()), '\0');
  std::size_t size = out.size();
  if (out.empty() ||
      !BrotliEncoderCompress(BROTLI_MAX_QUALITY, 22, BROTLI_MODE_GENERIC, bytes.size(),
                             reinterpret_cast<const std::uint8_t*>(bytes.data()), &size,
                             reinterpret_cast<std::uint8_t*>(out.data()))) {
    return shell::fail("brotli compression failed");
  }
  out.resize(size);
  return out;
}

shell::Result<MapLayout> layout_perfect_hash(const std::vector<std::string>& keys) {
  if (std::set<std::string>(keys.begin(), keys.end()).size() != keys.size()) {
    return shell::fail("duplicate keys");
  }
  std::mt19937_64 random(kLayoutSeed);
  for (int attempt = 0; attempt < kHashKeyAttempts; ++attempt) {
    if (auto layout = try_layout(keys, random())) return std::move(*layout);
  }
  return shell::fail("no perfect-hash layout found for " + std::to_string(keys.size()) + " keys");
}

std::string sha256_source(std::string_view bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int digest_size = 0;
  EVP_Digest(bytes.data(), bytes.size(), digest, &digest_size, EVP_sha256(), nullptr);
  unsigned char base64[4 * ((EVP_MAX_MD_SIZE + 2) / 3) + 1];
  const int length = EVP_EncodeBlock(base64, digest, static_cast<int>(digest_size));
  return "'sha256-" + std::string(reinterpret_cast<const char*>(base64), length) + "'";
}

shell::Result<Table> build_table(const std::vector<SourceFile>& files) {
  Table table;
  std::vector<std::string> keys;
  for (const SourceFile& f : files) keys.push_back(f.key);
  auto layout = layout_perfect_hash(keys);
  if (!layout) return layout.error();
  table.asset_hash_key = layout->hash_key;
  table.asset_displacements = layout->displacements;
  for (const std::size_t i : layout->order) {
    auto stored = compress(files[i].bytes);
    if (!stored) return shell::fail(files[i].key + ": " + stored.error().message);
    table.files.push_back({files[i].key, std::move(*stored)});
  }

  std::vector<PageEntry> pages;
  for (const SourceFile& page : files) {
    if (!page.key.ends_with(".html")) continue;
    PageScan scan = scan_page(page);
    for (const std::string& key : scan.script_keys) {
      const auto script = std::ranges::find(files, key, &SourceFile::key);
      if (script == files.end()) continue;  // a page may name a script the build did not emit
      HashSource hash{shell::CspHash::Kind::script, sha256_source(script->bytes)};
      if (std::ranges::find(table.global_hashes, hash.source, &HashSource::source) ==
          table.global_hashes.end()) {
        table.global_hashes.push_back(std::move(hash));
      }
    }
    if (!scan.inline_hashes.empty()) pages.push_back({page.key, std::move(scan.inline_hashes)});
  }

  std::vector<std::string> page_keys;
  for (const PageEntry& p : pages) page_keys.push_back(p.key);
  auto page_layout = layout_perfect_hash(page_keys);
  if (!page_layout) return page_layout.error();
  table.page_hash_key = page_layout->hash_key;
  table.page_displacements = page_layout->displacements;
  for (const std::size_t i : page_layout->order) table.pages.push_back(std::move(pages[i]));
  return table;
}

RecordView::RecordView(const Table& table) {
  for (const StoredFile& f : table.files) entries_.push_back({f.key, f.stored});
  for (const HashSource& h : table.global_hashes) global_hashes_.push_back({h.kind, h.source});
  for (const PageEntry& p : table.pages) {
    std::vector<shell::CspHash>& list = page_hash_lists_.emplace_back();
    for (const HashSource& h : p.hashes) list.push_back({h.kind, h.source});
  }
  for (std::size_t i = 0; i < table.pages.size(); ++i) {
    pages_.push_back({table.pages[i].key, page_hash_lists_[i]});
  }
  record_ = {{table.asset_hash_key, table.asset_displacements, entries_},
             global_hashes_,
             {table.page_hash_key, table.page_displacements, pages_}};
}

GeneratedSource generate_source(const Table& table, std::string_view function,
                                const fs::path& blob_path) {
  const std::size_t split = function.rfind("::");
  const std::string_view ns = split == std::string_view::npos ? "" : function.substr(0, split);
  const std::string_view name = split == std::string_view::npos ? function : function.substr(split + 2);
  std::string symbol = "quillory_blob_";
  for (const char c : function) symbol += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';

  GeneratedSource out;
  std::string entries;
  for (const StoredFile& f : table.files) {
    entries += "{" + cpp_string(f.key) + ", {" + symbol + " + " + std::to_string(out.blob.size()) +
               ", " + std::to_string(f.stored.size()) + "}},\n";
    out.blob += f.stored;
  }
  std::string pages;
  std::string arrays;
  std::string span;
  for (std::size_t i = 0; i < table.pages.size(); ++i) {
    const std::string list = "kPageHashes" + std::to_string(i);
    arrays += array_or_empty("shell::CspHash", list, hash_list(table.pages[i].hashes), span);
    pages += "{" + cpp_string(table.pages[i].key) + ", " + span + "},\n";
  }
  std::string asset_disps, asset_entries, global_hashes, page_disps, page_entries;
  arrays += array_or_empty("shell::Displacement", "kAssetDisplacements",
                           displacement_list(table.asset_displacements), asset_disps);
  arrays += array_or_empty("shell::AssetEntry", "kAssetEntries", entries, asset_entries);
  arrays += array_or_empty("shell::CspHash", "kGlobalHashes", hash_list(table.global_hashes), global_hashes);
  arrays += array_or_empty("shell::Displacement", "kPageDisplacements",
                           displacement_list(table.page_displacements), page_disps);
  arrays += array_or_empty("shell::PageHashes", "kPageEntries", pages, page_entries);

  std::string assembly = ".pushsection .rodata\n.balign 16\n.globl " + symbol + "\n.type " + symbol +
                         ", @object\n" + symbol + ":\n.incbin \"";
  for (const char c : blob_path.string()) {
    if (c == '"' || c == '\\') assembly += '\\';
    assembly += c;
  }
  assembly += "\"\n.size " + symbol + ", .-" + symbol + "\n.popsection\n";

  out.cpp = "// Generated by quillory-embed; do not edit.\n#include \"shell/assets.h\"\n\n__asm__(" +
            cpp_string(assembly) + ");\nextern \"C\" const char " + symbol + "[];\n\nnamespace {\n" +
            arrays + "}  // namespace\n\n" + (ns.empty() ? "" : "namespace " + std::string(ns) + " {\n") +
            "const shell::EmbeddedAssetRecord& " + std::string(name) + "() {\n" +
            "  static const shell::EmbeddedAssetRecord record{\n      {" + hex64(table.asset_hash_key) +
            ", " + asset_disps + ", " + asset_entries + "},\n      " + global_hashes + ",\n      {" +
            hex64(table.page_hash_key) + ", " + page_disps + ", " + page_entries + "}};\n" +
            "  return record;\n}\n" + (ns.empty() ? "" : "}  // namespace " + std::string(ns) + "\n");
  return out;
}

}  // namespace quillory_embed
