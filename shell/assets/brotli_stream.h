#pragma once
// Decompression of one stored Brotli stream.

#include <optional>
#include <string>
#include <string_view>

namespace shell::assets {

// The bytes of `stream`, or nothing when it is not one complete, valid Brotli stream.
std::optional<std::string> decompress(std::string_view stream);

}  // namespace shell::assets
