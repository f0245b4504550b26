#pragma once
// The content type of a served file, from its bytes and the path it was asked for.

#include <string_view>

namespace shell::assets {

// "image/svg+xml" for a path ending in ".svg"; otherwise the type that the bytes' leading
// signature names, and when there is none, the type of the path's extension ("text/html" for
// none or an unknown one).
std::string_view content_type(std::string_view path, std::string_view bytes);

}  // namespace shell::assets
