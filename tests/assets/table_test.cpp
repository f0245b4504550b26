// The generator's pieces: perfect-hash layouts and lookups, script hashes, and stored streams
// that do not decompress.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/assets/fixture.h"
#include "tools/embed/table.h"

namespace {

// The key must be non-empty. Besides the fixed variants, the low bit is flipped at the first,
// middle and last character. For "/a.js" (size 5) those are indexes 0, 2 and 4, and flipping '/'
// gives '.'.
std::vector<std::string> near_misses(const std::string& key) {
  std::vector<std::string> misses{"", key.substr(0, key.size() - 1), "/" + key, key + "/",
                                  key + std::string(1, '\0')};
  // For a one-character key all three indexes are 0, so the same changed key is pushed three
  // times. A repeated miss is only checked again.
  for (const std::size_t at : {std::size_t{0}, key.size() / 2, key.size() - 1}) {
    std::string changed = key;
    changed[at] = static_cast<char>(changed[at] ^ 0x01);
    misses.push_back(changed);
  }
  return misses;
}

// Gives `count` distinct keys "/assets/chunk-0.js", "/assets/chunk-1.js" and so on, so the layout
// never sees a duplicate.
std::vector<std::string> generated_keys(std::size_t count) {
  std::vector<std::string> keys;
  for (std::size_t i = 0; i < count; ++i) keys.push_back("/assets/chunk-" + std::to_string(i) + ".js");
  return keys;
}

class PerfectHashTest : public testing::TestWithParam<std::size_t> {};

// `layout->order` lists, slot by slot, the index of the key placed there. The entries are built in
// that order with empty bytes, because the lookup compares only keys.
TEST_P(PerfectHashTest, FindsEveryKeyAndNoNearMiss) {
  const std::vector<std::string> keys = generated_keys(GetParam());
  auto layout = quillory_embed::layout_perfect_hash(keys);
  ASSERT_TRUE(layout.ok()) << layout.error().message;

  std::vector<shell::AssetEntry> entries;
  for (const std::size_t i : layout->order) entries.push_back({keys.at(i), {}});
  const shell::PerfectHashMap<shell::AssetEntry> map{layout->hash_key, layout->displacements, entries};

  for (const std::string& key : keys) {
    const shell::AssetEntry* found = map.find(key);
    ASSERT_NE(found, nullptr) << key;
    EXPECT_EQ(found->key, key);
    for (const std::string& miss : near_misses(key)) {
      // A near miss that is itself one of the keys must be found, so it is left out of the
      // negative check.
      if (std::ranges::find(keys, miss) == keys.end()) {
        EXPECT_EQ(map.find(miss), nullptr) << miss;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(KeyCounts, PerfectHashTest, testing::Values(1, 2, 5, 6, 64, 500));

// An empty key list still lays out. Lookups in the resulting map answer nullptr, even for the
// empty string.
TEST(PerfectHash, EmptyMapFindsNothing) {
  auto layout = quillory_embed::layout_perfect_hash({});
  ASSERT_TRUE(layout.ok());
  const shell::PerfectHashMap<shell::AssetEntry> map{layout->hash_key, layout->displacements, {}};
  EXPECT_EQ(map.find("/index.html"), nullptr);
  EXPECT_EQ(map.find(""), nullptr);
}

// A repeated key makes the layout fail rather than hold one key in two slots.
TEST(PerfectHash, RefusesDuplicateKeys) {
  EXPECT_FALSE(quillory_embed::layout_perfect_hash({"/a", "/b", "/a"}).ok());
}

TEST(PerfectHash, FixtureTableFindsEveryFile) {
  const shell::EmbeddedAssetRecord& record = assets_test::fixture_record();
  ASSERT_EQ(record.assets.entries.size(), 8u);
  for (const shell::AssetEntry& entry : record.assets.entries) {
    // The pointer is compared with the entry's own address, so each lookup must land in the
    // record's entry array itself and not in a copy.
    EXPECT_EQ(record.assets.find(entry.key), &entry);
    for (const std::string& miss : near_misses(std::string(entry.key))) {
      EXPECT_EQ(record.assets.find(miss), nullptr) << miss;
    }
  }
}

// The expected form is the key word and the base64 digest with its padding, joined by a hyphen and
// enclosed in single quotes.
TEST(ScriptHash, IsBase64OfTheSha256Digest) {
  // Known digests: SHA-256 of "" and of "abc".
  EXPECT_EQ(quillory_embed::sha256_source(""), "'sha256-47DEQpj8HBSa+/TImW+5JCeuQeRkm5NMpJWZG3hSuFU='");
  EXPECT_EQ(quillory_embed::sha256_source("abc"), "'sha256-ungWv48Bz+pBQUDeXa4iI7ADYaOWF3qctBD/YfIAFa0='");
}

// A table of one page and one large script whose stored stream the test then damages.
struct DamagedTable {
  quillory_embed::Table table;
  std::string script;

  DamagedTable() {
    // This gives 3000 short, repetitive lines of a few dozen bytes each, which compress well
    // enough for the ratio checked below.
    for (int i = 0; i < 3000; ++i) script += "export const v" + std::to_string(i) + " = " + std::to_string(i * 7) + ";\n";
    auto built = quillory_embed::build_table(
        {{"/index.html", "<!doctype html><script type=module src=/app.js></script>"}, {"/app.js", script}});
    // If building fails, the table stays empty, and each test's check for two files then fails
    // before `stored` is used.
    if (built.ok()) table = std::move(*built);
  }

  // Dereferences the search result without checking it, so `key` must be one of the table's files.
  std::string& stored(std::string_view key) {
    return std::ranges::find(table.files, key, &quillory_embed::StoredFile::key)->stored;
  }
};

TEST(StoredStream, IntactStreamDecompressesAcrossManyBlocks) {
  DamagedTable fixture;
  ASSERT_EQ(fixture.table.files.size(), 2u);
  // The script must be more than ten times its stored size, so decompression has to rebuild far
  // more than it reads.
  ASSERT_GT(fixture.script.size(), 10 * fixture.stored("/app.js").size());
  const quillory_embed::RecordView view(fixture.table);
  EXPECT_EQ(shell::embedded_asset_provider(view.record())->get("/app.js"), fixture.script);
}

// `name` becomes the test name through the generator below, so it must be a valid test name.
// `apply` changes the stored stream in place.
struct Damage {
  std::string name;
  void (*apply)(std::string& stream);

  friend void PrintTo(const Damage& d, std::ostream* out) { *out << d.name; }
};

class DamagedStreamTest : public testing::TestWithParam<Damage> {};

TEST_P(DamagedStreamTest, AnswersAsAMissingKey) {
  DamagedTable fixture;
  ASSERT_EQ(fixture.table.files.size(), 2u);
  // The damage is done before the RecordView is made over the table, so the provider reads the
  // damaged bytes.
  GetParam().apply(fixture.stored("/app.js"));
  const quillory_embed::RecordView view(fixture.table);
  const auto provider = shell::embedded_asset_provider(view.record());

  // A stream that fails to decompress answers nullopt, exactly like a key the table does not hold.
  EXPECT_EQ(provider->get("/app.js"), std::nullopt);
  // Like any missing key, the request falls back to the page.
  const shell::AssetResponse response = shell::serve("quillory-app://localhost/app.js", *provider,
                                                     assets_test::kOrigin);
  EXPECT_EQ(response.status, 200);
  // The body of the fallback is the page's own bytes, which still decompress because only the
  // script's stream was damaged.
  EXPECT_EQ(response.body, provider->get("/index.html"));
}

INSTANTIATE_TEST_SUITE_P(
    Damages, DamagedStreamTest,
    testing::Values(Damage{"Empty", [](std::string& s) { s.clear(); }},
                    Damage{"CutInHalf", [](std::string& s) { s.resize(s.size() / 2); }},
                    Damage{"LastByteMissing", [](std::string& s) { s.pop_back(); }},
                    Damage{"TrailingBytes", [](std::string& s) { s += "\x01\x02"; }},
                    Damage{"ReservedHeaderBits", [](std::string& s) {
                             // Window bits 0010001 are reserved: the first byte can never start
                             // a valid stream.
                             s[0] = 0x11;
                           }}),
    [](const testing::TestParamInfo<Damage>& info) { return info.param.name; });

}  // namespace
