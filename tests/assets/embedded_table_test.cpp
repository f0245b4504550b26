// The table compiled into the program: it holds exactly the files of web/dist, and its script
// hash matches the script that the page loads.

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include "config/assets/embedded_assets.h"
#include "tests/assets/fixture.h"
#include "tools/embed/table.h"

namespace {

// Reads every file of the front-end build folder and checks that the compiled table answers each
// key with the same bytes.
TEST(EmbeddedTable, HoldsEveryFileOfTheFrontEndBuild) {
  auto files = quillory_embed::read_folder(QUILLORY_WEB_DIST);
  ASSERT_TRUE(files.ok()) << files.error().message;
  const auto provider = quillory_app::embedded_assets();

  // The equal counts, together with every folder key answering its bytes, rule out any extra entry
  // in the table.
  EXPECT_EQ(provider->iterate().size(), files->size());
  for (const quillory_embed::SourceFile& file : *files) {
    EXPECT_EQ(provider->get(file.key), file.bytes) << file.key;
  }
}

TEST(EmbeddedTable, ScriptHashMatchesTheServedScript) {
  const auto provider = quillory_app::embedded_assets();
  const shell::AssetResponse page = shell::serve(assets_test::kOrigin, *provider, assets_test::kOrigin);
  ASSERT_EQ(page.status, 200);
  ASSERT_EQ(page.header("Content-Type"), "text/html");

  std::smatch src;
  // Captures the src value of the first script tag that has a src attribute, and appends it to the
  // origin to fetch that script.
  ASSERT_TRUE(std::regex_search(page.body, src, std::regex(R"(<script[^>]*\ssrc="([^"]+)\")")));
  const shell::AssetResponse script =
      shell::serve(std::string(assets_test::kOrigin) + src[1].str(), *provider, assets_test::kOrigin);
  EXPECT_EQ(script.header("Content-Type"), "text/javascript");

  const auto hashes = provider->hashes_for_page("/index.html");
  ASSERT_EQ(hashes.size(), 1u);
  EXPECT_EQ(hashes[0].kind, shell::CspHash::Kind::script);
  // 53 is 8 characters for the opening quote and "sha256-", 44 base64 characters for the 32-byte
  // digest, and 1 closing quote.
  EXPECT_EQ(hashes[0].source.size(), 53u);
  // The hash is computed over the body that was actually served, so the stored hash has to match
  // the bytes the page receives.
  EXPECT_EQ(hashes[0].source, quillory_embed::sha256_source(script.body));
}

}  // namespace
