#pragma once
// The embedded front-end files and how the shell serves them to its web views.

#include <optional>
#include <string>
#include <string_view>

namespace shell {

// The files of the front end, keyed by URL path ("/index.html", "/assets/...").
class AssetProvider {
 public:
  virtual ~AssetProvider() = default;
  // The decompressed bytes of the file stored under `key`, or nothing when there is none.
  virtual std::optional<std::string> get(std::string_view key) const = 0;
};

}  // namespace shell
