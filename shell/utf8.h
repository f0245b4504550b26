#pragma once
// Text from bytes that may not be UTF-8 (file paths, URL bytes, what a page sent).

#include <string>
#include <string_view>

namespace shell {

// `bytes` as UTF-8 text: each maximal ill-formed part (as Unicode recommends: a truncated
// sequence is one part, not one per byte) and each NUL byte become one U+FFFD, so that the text
// is also safe for C interfaces.
std::string replace_invalid_utf8(std::string_view bytes);

}  // namespace shell
