// A request URL on the own scheme, served from the program's real asset table: the answer is
// always the bytes of one embedded file (the table holds the page, so the fallback never misses),
// typed and marked for the window's origin.

#include <map>
#include <memory>
#include <set>
#include <string>

#include "config/assets/embedded_assets.h"
#include "shell/assets.h"
#include "shell/origin.h"
#include "tests/fuzz/harness.h"

namespace {

struct Table {
  std::unique_ptr<shell::AssetProvider> assets = quillory_app::embedded_assets();
  std::set<std::string> files;  // every embedded file's bytes

  Table() {
    for (const shell::AssetEntry& entry : assets->iterate()) {
      auto bytes = assets->get(entry.key);
      fuzz::require(bytes.has_value(), "an embedded file does not decompress");
      files.insert(std::move(*bytes));
    }
    fuzz::require(assets->get("/index.html").has_value(), "the table holds no page");
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const Table table;
  const std::string_view url = fuzz::text_of(data, size);
  const shell::AssetResponse served = shell::serve(url, *table.assets, shell::kAppOrigin);

  fuzz::require(served.status == 200, "a request was not served although the table holds the page");
  fuzz::require(table.files.contains(served.body), "the answer is not an embedded file");
  const auto type = served.header("Content-Type");
  fuzz::require(type.has_value() && !type->empty(), "the answer has no content type");
  fuzz::require(served.header("Access-Control-Allow-Origin") == shell::kAppOrigin,
                "the answer is not marked for the window's origin");
  for (const shell::Header& header : served.headers)
    fuzz::require(header.value.find_first_of("\r\n") == std::string::npos, "a header value breaks its line");
  return 0;
}
