// The rules by which a request on the shell's own scheme becomes a file and a content type.

#include <algorithm>
#include <cctype>

#include "shell/assets.h"
#include "shell/assets/content_type.h"
#include "shell/utf8.h"

namespace shell {
namespace {

constexpr std::string_view kPage = "/index.html";

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// "%XX" becomes its byte; a "%" without two hex digits stays as it is. The bytes are then read
// as UTF-8, invalid sequences becoming replacement characters.
std::string percent_decode(std::string_view text) {
  std::string bytes;
  bytes.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size() && hex_value(text[i + 1]) >= 0 &&
        hex_value(text[i + 2]) >= 0) {
      bytes.push_back(static_cast<char>(hex_value(text[i + 1]) * 16 + hex_value(text[i + 2])));
      i += 2;
    } else {
      bytes.push_back(text[i]);
    }
  }
  return replace_invalid_utf8(bytes);
}

// The part of the URL after its origin, or the whole text when it names no origin.
std::string_view after_origin(std::string_view url) {
  const std::size_t scheme_end = url.find("://");
  if (scheme_end == std::string_view::npos) return url;
  const std::size_t path_start = url.find_first_of("/?#", scheme_end + 3);
  return path_start == std::string_view::npos ? std::string_view{} : url.substr(path_start);
}

// The request's path: cut at "?" or "#", one trailing "/" removed, percent-decoded; empty
// stands for the page, otherwise one leading "/" is removed.
std::string request_path(std::string_view url) {
  std::string_view raw = after_origin(url);
  raw = raw.substr(0, raw.find_first_of("?#"));
  if (raw.ends_with('/')) raw.remove_suffix(1);
  std::string path = percent_decode(raw);
  if (path.empty()) return std::string(kPage.substr(1));
  if (path.starts_with('/')) path.erase(0, 1);
  return path;
}

std::optional<std::string> find_asset(const AssetProvider& assets, const std::string& path) {
  const std::string key = "/" + path;
  for (const std::string& candidate :
       {key, key + ".html", key + "/index.html", std::string(kPage)}) {
    if (auto bytes = assets.get(candidate)) return bytes;
  }
  return std::nullopt;
}

bool equal_ignoring_case(std::string_view a, std::string_view b) {
  return std::ranges::equal(a, b, [](unsigned char x, unsigned char y) {
    return std::tolower(x) == std::tolower(y);
  });
}

}  // namespace

std::optional<std::string_view> AssetResponse::header(std::string_view name) const {
  for (const Header& h : headers) {
    if (equal_ignoring_case(h.name, name)) return h.value;
  }
  return std::nullopt;
}

AssetResponse serve(std::string_view url, const AssetProvider& assets,
                    std::string_view window_origin) {
  const std::string path = request_path(url);
  const Header allow_origin{"Access-Control-Allow-Origin", std::string(window_origin)};

  std::optional<std::string> bytes = find_asset(assets, path);
  if (!bytes) {
    return {500, {{"Content-Type", "text/plain"}, allow_origin}, "asset not found: " + path};
  }
  // No content-security policy is configured, so pages go out exactly as stored.
  const std::string type(assets::content_type(path, *bytes));
  return {200, {{"Content-Type", type}, allow_origin}, std::move(*bytes)};
}

}  // namespace shell
