#pragma once
// The answer to one request on the shell's own scheme.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "shell/assets.h"

namespace shell::gtk {

struct Served {
  int status = 200;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
};

Served serve_request(std::string_view url, const AssetProvider& assets);

}  // namespace shell::gtk
