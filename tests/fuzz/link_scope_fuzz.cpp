// A URL text through the opener scope of the program's permission set: admitted only when it is
// a mail, telephone or web link that reaches the opener whole, as one argument of plain text.

#include <glib.h>

#include <algorithm>
#include <array>
#include <string>

#include "config/permissions/permissions.h"
#include "tests/fuzz/harness.h"

namespace {

// The schemes the program lets the page open, each with what must follow it.
constexpr std::array<std::string_view, 4> kAllowedStarts = {"mailto:", "tel:", "http://", "https://"};

bool one_plain_argument(std::string_view url) {
  // A NUL would cut the argument short; a control character is no part of a link's text.
  return g_utf8_validate_len(url.data(), url.size(), nullptr) &&
         std::none_of(url.begin(), url.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; });
}

bool allowed_scheme(std::string_view url) {
  const bool starts = std::any_of(kAllowedStarts.begin(), kAllowedStarts.end(),
                                  [&](std::string_view start) { return url.starts_with(start); });
  // GLib reads the same scheme out of it as the opener's handler lookup will.
  gchar* scheme = g_uri_parse_scheme(std::string(url).c_str());
  const std::string read = scheme != nullptr ? scheme : "";
  g_free(scheme);
  return starts && url.substr(0, read.size()) == read && url.substr(read.size(), 1) == ":";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const shell::Authority authority = [] {
    auto built = quillory_app::permissions::build_authority();
    fuzz::require(built.ok(), "the program's authority cannot be built");
    return std::move(*built);
  }();
  const std::string_view url = fuzz::text_of(data, size);
  const auto admitted = authority.admit_url(url);
  if (!admitted) {
    fuzz::require(admitted.error().message.starts_with("Not allowed to open url "), "a refusal of another kind");
    const std::string& refusal = admitted.error().message;
    fuzz::require(g_utf8_validate_len(refusal.data(), refusal.size(), nullptr), "the refusal is not valid text");
    return 0;
  }
  fuzz::require(one_plain_argument(url), "an admitted link is not one argument of plain text");
  fuzz::require(allowed_scheme(url), "a link of another scheme was admitted");
  return 0;
}
