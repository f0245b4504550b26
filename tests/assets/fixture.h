#pragma once
// Shared by the asset tests: the fixture table that the build generates from fixture_dist/ with
// the real generator, and reading the files it was made from.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "shell/assets.h"

namespace assets_test {

inline constexpr std::string_view kOrigin = "quillory-app://localhost";

// Generated from tests/assets/fixture_dist by quillory-embed.
const shell::EmbeddedAssetRecord& fixture_record();

inline std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline std::string fixture_file(std::string_view key) {
  return read_file(std::filesystem::path(QUILLORY_FIXTURE_DIST) / key.substr(1));
}

}  // namespace assets_test
