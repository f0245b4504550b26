// The serving rules of the shell's own scheme over a table built by the generator.

#include <gtest/gtest.h>

#include "tests/assets/fixture.h"
#include "tools/embed/table.h"

namespace {

using assets_test::fixture_file;
using assets_test::kOrigin;

struct ServeCase {
  std::string url;
  std::string content_type;
  std::string file;  // the fixture file whose bytes the answer carries

  friend void PrintTo(const ServeCase& c, std::ostream* out) { *out << c.url; }
};

class ServeTest : public testing::TestWithParam<ServeCase> {};

TEST_P(ServeTest, AnswersTheFileWithItsTypeAndNoPolicy) {
  const ServeCase& c = GetParam();
  const auto provider = shell::embedded_asset_provider(assets_test::fixture_record());
  const shell::AssetResponse response = shell::serve(c.url, *provider, kOrigin);

  EXPECT_EQ(response.status, 200);
  EXPECT_EQ(response.header("content-type"), c.content_type);
  EXPECT_EQ(response.body, fixture_file(c.file));
  EXPECT_EQ(response.header("Access-Control-Allow-Origin"), kOrigin);
  EXPECT_FALSE(response.header("Content-Security-Policy").has_value());
}

const std::string o(kOrigin);

INSTANTIATE_TEST_SUITE_P(
    Requests, ServeTest,
    testing::Values(
        ServeCase{o, "text/html", "/index.html"},
        ServeCase{o + "/", "text/html", "/index.html"},
        ServeCase{o + "/index.html", "text/html", "/index.html"},
        ServeCase{o + "/assets/index-T3st.js?v=3#top", "text/javascript", "/assets/index-T3st.js"},
        ServeCase{o + "/assets/index-T3st.css#x?y", "text/css", "/assets/index-T3st.css"},
        ServeCase{o + "/favicon.svg/", "image/svg+xml", "/favicon.svg"},
        ServeCase{o + "/%66avicon.svg", "image/svg+xml", "/favicon.svg"},
        ServeCase{o + "/icons.svg", "image/svg+xml", "/icons.svg"},
        // A path without extension: the key, then ".html", then "/index.html", then the page.
        ServeCase{o + "/about", "text/html", "/about.html"},
        ServeCase{o + "/docs/", "text/html", "/docs/index.html"},
        ServeCase{o + "/settings/profile", "text/html", "/index.html"},
        // Invalid UTF-8 after decoding becomes a replacement character, which names no file.
        ServeCase{o + "/%ff%fe", "text/html", "/index.html"},
        // Bytes with a known signature are typed by it, whatever the path says.
        ServeCase{o + "/assets/mark", "image/png", "/assets/mark"},
        // The type follows the asked path, not the page it fell back to.
        ServeCase{o + "/assets/gone.js", "text/javascript", "/index.html"}));

TEST(ServeWithoutPage, AnswersAssetNotFound) {
  auto table = quillory_embed::build_table({{"/app.js", "let a = 1;"}});
  ASSERT_TRUE(table.ok()) << table.error().message;
  const quillory_embed::RecordView view(*table);
  const auto provider = shell::embedded_asset_provider(view.record());

  const shell::AssetResponse response = shell::serve(o + "/nothing%20here/", *provider, kOrigin);
  EXPECT_EQ(response.status, 500);
  EXPECT_EQ(response.header("Content-Type"), "text/plain");
  EXPECT_EQ(response.body, "asset not found: nothing here");
  EXPECT_EQ(response.header("Access-Control-Allow-Origin"), kOrigin);
}

TEST(PageHashes, CombineGlobalAndInlineHashes) {
  const auto provider = shell::embedded_asset_provider(assets_test::fixture_record());
  const std::string script = quillory_embed::sha256_source(fixture_file("/assets/index-T3st.js"));

  const auto page = provider->hashes_for_page("/index.html");
  ASSERT_EQ(page.size(), 1u);
  EXPECT_EQ(page[0].kind, shell::CspHash::Kind::script);
  EXPECT_EQ(page[0].source, script);

  // about.html carries one inline style and one inline script.
  const auto about = provider->hashes_for_page("/about.html");
  ASSERT_EQ(about.size(), 3u);
  EXPECT_EQ(about[0].source, script);
  EXPECT_EQ(about[1].kind, shell::CspHash::Kind::style);
  EXPECT_EQ(about[1].source, quillory_embed::sha256_source("body { margin: 0 }"));
  EXPECT_EQ(about[2].kind, shell::CspHash::Kind::script);
  EXPECT_EQ(about[2].source, quillory_embed::sha256_source("document.title = \"about\";"));
}

}  // namespace
