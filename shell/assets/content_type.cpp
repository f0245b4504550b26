/*
 * Picks the content type of a served file. A path ending in ".svg" goes by its extension; any
 * other file goes first by a leading-byte signature and then by its extension. Both tables are
 * searched in order and the first match wins.
 */
#include "shell/assets/content_type.h"

#include <array>
#include <utility>

namespace shell::assets {
namespace {

struct Signature {
  std::string_view magic;
  std::string_view type;
};

// Binary formats that a front-end build ships, recognised by their leading bytes. Text files
// carry no reliable signature and are typed by their extension.
constexpr std::array kSignatures{
    Signature{"\x89PNG\r\n\x1a\n", "image/png"},
    Signature{"\xff\xd8\xff", "image/jpeg"},
    Signature{"GIF87a", "image/gif"},
    Signature{"GIF89a", "image/gif"},
    Signature{std::string_view("\x00\x00\x01\x00", 4), "image/x-icon"},
    Signature{std::string_view("\x00" "asm", 4), "application/wasm"},
    Signature{"wOFF", "font/woff"},
    Signature{"wOF2", "font/woff2"},
    Signature{std::string_view("\x00\x01\x00\x00\x00", 5), "font/ttf"},
    Signature{"OTTO", "font/otf"},
    Signature{"%PDF-", "application/pdf"},
    Signature{"\x1f\x8b", "application/gzip"},
};

constexpr std::array<std::pair<std::string_view, std::string_view>, 19> kExtensions{{
    {"html", "text/html"},
    {"htm", "text/html"},
    {"css", "text/css"},
    {"js", "text/javascript"},
    {"mjs", "text/javascript"},
    {"json", "application/json"},
    {"map", "application/json"},
    {"svg", "image/svg+xml"},
    {"png", "image/png"},
    {"jpg", "image/jpeg"},
    {"jpeg", "image/jpeg"},
    {"gif", "image/gif"},
    {"webp", "image/webp"},
    {"ico", "image/x-icon"},
    {"wasm", "application/wasm"},
    {"woff", "font/woff"},
    {"woff2", "font/woff2"},
    {"txt", "text/plain"},
    {"gz", "application/gzip"},
}};

// An empty result means no signature is a prefix of the bytes, and content_type then falls back to
// the extension.
std::string_view by_signature(std::string_view bytes) {
  for (const Signature& s : kSignatures) {
    if (bytes.starts_with(s.magic)) return s.type;
  }
  return {};
}

std::string_view by_extension(std::string_view path) {
  const std::size_t dot = path.rfind('.');
  // With no dot the whole path is compared as the extension, and "/a.b/c" yields "b/c"; both cases
  // match nothing and end as text/html.
  const std::string_view extension = dot == std::string_view::npos ? path : path.substr(dot + 1);
  for (const auto& [known, type] : kExtensions) {
    // The comparison is exact and case-sensitive, so "PNG" finds no entry.
    if (extension == known) return type;
  }
  return "text/html";
}

}  // namespace

std::string_view content_type(std::string_view path, std::string_view bytes) {
  // SVG is text and has no signature, so it is typed by its extension before any sniffing; the
  // suffix test is case-sensitive.
  if (path.ends_with(".svg")) return by_extension(path);
  const std::string_view sniffed = by_signature(bytes);
  return sniffed.empty() ? by_extension(path) : sniffed;
}

}  // namespace shell::assets
