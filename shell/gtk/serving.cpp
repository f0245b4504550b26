/*
 * Turns one request URL on the shell's own scheme into a response. The origin, query and fragment
 * are stripped, the path is looked up among the assets with /index.html as the fallback, and the
 * content type comes from the requested path's extension.
 */
#include "shell/gtk/serving.h"

#include "shell/origin.h"

namespace shell::gtk {
namespace {

// Until the shared serving rules are available: the file under the request's path, else the page.
std::string_view content_type(std::string_view path) {
  const auto dot = path.rfind('.');
  const std::string_view ext = dot == std::string_view::npos ? std::string_view() : path.substr(dot + 1);
  if (ext == "css") return "text/css";
  if (ext == "js" || ext == "mjs") return "text/javascript";
  if (ext == "svg") return "image/svg+xml";
  if (ext == "json") return "application/json";
  if (ext == "wasm") return "application/wasm";
  if (ext == "png") return "image/png";
  return "text/html";
}

}  // namespace

Served serve_request(std::string_view url, const AssetProvider& assets) {
  // Only the path is looked up: kAppOrigin followed by "/a.css?v=2#top" becomes "/a.css".
  std::string_view path = url.starts_with(kAppOrigin) ? url.substr(kAppOrigin.size()) : url;
  path = path.substr(0, path.find_first_of("?#"));
  if (path.empty() || path == "/") path = "/index.html";
  Served served;
  auto body = assets.get(path);
  // A path with no asset gets the page itself, so paths handled inside the page still load it.
  if (!body) body = assets.get("/index.html");
  if (!body) {
    // Not even /index.html exists: a 500 whose body names the path looked up.
    served.status = 500;
    served.headers = {{"Content-Type", "text/plain"}};
    served.body = "asset not found: " + std::string(path);
  } else {
    served.headers = {{"Content-Type", std::string(content_type(path))}};
    served.body = std::move(*body);
  }
  // Every answer, the 500 included, names the shell's origin as allowed.
  served.headers.emplace_back("Access-Control-Allow-Origin", std::string(kAppOrigin));
  return served;
}

}  // namespace shell::gtk
