/*
 * Wraps a GLib pattern spec that is built once from valid UTF-8 and freed together with its Glob;
 * each match first copies the text to a NUL-terminated string.
 */
#include "shell/authority/glob.h"

#include <string>

#include <glib.h>

namespace shell::authority_detail {

Result<Glob> Glob::compile(std::string_view pattern) {
  if (!g_utf8_validate_len(pattern.data(), pattern.size(), nullptr))
    return fail("pattern is not valid UTF-8");
  // The copy supplies the NUL terminator that a string_view does not promise.
  return Glob(g_pattern_spec_new(std::string(pattern).c_str()));
}

bool Glob::matches(std::string_view text) const {
  // The matcher wants one NUL-terminated UTF-8 string: anything else cannot match.
  if (!g_utf8_validate_len(text.data(), text.size(), nullptr)) return false;
  return g_pattern_spec_match_string(spec_.get(), std::string(text).c_str());
}

void Glob::Free::operator()(GPatternSpec* spec) const { g_pattern_spec_free(spec); }

}  // namespace shell::authority_detail
