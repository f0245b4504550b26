/*
 * Compiles the global scopes of the file-system and opener services and applies them to what the
 * page sends. Path entries must begin with $TEMP, which becomes the escaped temporary directory in
 * both its given and its link-resolved spelling, and they are matched by fnmatch; URL entries
 * become globs. Each admit needs a match in allow and none in deny, and a refusal quotes the input
 * after making it printable.
 */
#include "shell/authority/scopes.h"

#include <fnmatch.h>

#include <algorithm>
#include <system_error>

#include <glib.h>

#include "shell/utf8.h"

namespace shell::authority_detail {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kTempVariable = "$TEMP";

// Refusals quote what the page sent; the quote must stay valid UTF-8 text.
std::string printable(std::string_view text) {
  std::string clean(text);
  // A NUL is valid UTF-8, so it is replaced by hand before the other invalid sequences are
  // repaired.
  std::replace(clean.begin(), clean.end(), '\0', '?');
  return replace_invalid_utf8(clean);
}

// The validator also refuses an embedded NUL, which would cut the text short for C interfaces.
bool valid_utf8(std::string_view text) {
  return g_utf8_validate_len(text.data(), text.size(), nullptr);
}

// Valid UTF-8 without control characters: what may reach the opener's command line.
bool plain_text(std::string_view text) {
  return valid_utf8(text) && std::none_of(text.begin(), text.end(), [](char c) {
           // Refuses C0 controls and DEL, so a URL holding a newline or tab fails; bytes of
           // multibyte characters are 0x80 or above and pass.
           return static_cast<unsigned char>(c) < 0x20 || c == 0x7f;
         });
}

// The directory's own characters must not act as pattern characters.
std::string escape_glob(const std::string& text) {
  std::string out;
  for (char c : text) {
    // fnmatch treats a backslash as an escape, so a directory /tmp/a[1] becomes the literal
    // pattern /tmp/a\[1\].
    if (c == '*' || c == '?' || c == '[' || c == ']' || c == '\\') out += '\\';
    out += c;
  }
  return out;
}

Result<std::string> entry_text(const acl::Entry& entry, const char* key) {
  if (!entry.is_object() || entry.size() != 1 || !entry.contains(key) || !entry[key].is_string())
    return fail("scope entry " + entry.dump() + " is not a map with one " + key + " text");
  return entry[key].get<std::string>();
}

// One pattern per spelling of the temporary directory: as given and with its links resolved,
// so that a link's target can be checked against the scope too.
Result<std::vector<std::string>> path_patterns(const std::vector<acl::Entry>& entries,
                                               const fs::path& temp_dir) {
  std::vector<fs::path> bases{temp_dir.lexically_normal()};
  std::error_code ec;
  // If resolving fails, for instance for a missing directory, only the given spelling is used.
  if (fs::path real = fs::canonical(temp_dir, ec); !ec && real != bases.front()) bases.push_back(real);

  std::vector<std::string> patterns;
  for (const auto& entry : entries) {
    auto text = entry_text(entry, "path");
    if (!text) return text.error();
    std::string_view pattern = *text;
    // $TEMP must be followed by "/" or nothing: "$TEMPX/a" fails, while "$TEMP" alone names the
    // directory itself.
    if (!pattern.starts_with(kTempVariable) ||
        (pattern.size() > kTempVariable.size() && pattern[kTempVariable.size()] != '/'))
      return fail("scope entry " + *text + " does not start with " + std::string(kTempVariable));
    pattern.remove_prefix(kTempVariable.size());
    for (const auto& base : bases)
      patterns.push_back(fs::path(escape_glob(base.string()) + std::string(pattern)).lexically_normal().string());
  }
  return patterns;
}

Result<std::vector<Glob>> url_patterns(const std::vector<acl::Entry>& entries) {
  std::vector<Glob> globs;
  for (const auto& entry : entries) {
    auto text = entry_text(entry, "url");
    if (!text) return text.error();
    auto glob = Glob::compile(*text);
    if (!glob) return glob.error();
    globs.push_back(std::move(*glob));
  }
  return globs;
}

}  // namespace

Result<PathScope> PathScope::compile(const acl::Scope& scope, const fs::path& temp_dir) {
  // An empty scope resolves no directory, and with allow_ empty it admits no path.
  if (scope.allow.empty() && scope.deny.empty()) return PathScope{};  // no directory to resolve
  std::error_code ec;
  const fs::path absolute_temp = fs::absolute(temp_dir, ec);
  if (ec) return fail("temporary directory " + temp_dir.string() + ": " + ec.message());
  auto allow = path_patterns(scope.allow, absolute_temp);
  if (!allow) return allow.error();
  auto deny = path_patterns(scope.deny, absolute_temp);
  if (!deny) return deny.error();
  PathScope compiled;
  compiled.allow_ = std::move(*allow);
  compiled.deny_ = std::move(*deny);
  return compiled;
}

bool PathScope::allows(const std::string& absolute_path) const {
  auto matches = [&](const std::string& pattern) {
    return fnmatch(pattern.c_str(), absolute_path.c_str(), FNM_PATHNAME) == 0;
  };
  return std::any_of(allow_.begin(), allow_.end(), matches) &&
         std::none_of(deny_.begin(), deny_.end(), matches);
}

Result<fs::path> PathScope::admit(std::string_view path) const {
  auto refuse = [&] { return fail("forbidden path: " + printable(path)); };
  // Empty text and invalid UTF-8, which includes an embedded NUL, are refused before any
  // file-system call.
  if (path.empty() || !valid_utf8(path)) return refuse();

  std::error_code ec;
  // Normalising removes "..", so /tmp/../etc/passwd is checked as /etc/passwd.
  const fs::path normal = fs::absolute(fs::path(path), ec).lexically_normal();
  if (ec || !allows(normal.string())) return refuse();

  // A link inside the scope must not lead the read outside it.
  if (fs::is_symlink(fs::symlink_status(normal, ec))) {
    // A link's fully resolved target must pass the scope as well, and that target is what the
    // caller receives.
    const fs::path target = fs::canonical(normal, ec);
    if (ec || !allows(target.string())) return refuse();
    return target;
  }
  return normal;
}

Result<UrlScope> UrlScope::compile(const acl::Scope& scope) {
  auto allow = url_patterns(scope.allow);
  if (!allow) return allow.error();
  auto deny = url_patterns(scope.deny);
  if (!deny) return deny.error();
  UrlScope compiled;
  compiled.allow_ = std::move(*allow);
  compiled.deny_ = std::move(*deny);
  return compiled;
}

Result<void> UrlScope::admit(std::string_view url) const {
  auto matches = [&](const Glob& glob) { return glob.matches(url); };
  // The URL must be control-free text and a URI that GLib accepts as valid before any pattern is
  // tried.
  const bool well_formed =
      plain_text(url) && g_uri_is_valid(std::string(url).c_str(), G_URI_FLAGS_NONE, nullptr);
  if (!well_formed || !std::any_of(allow_.begin(), allow_.end(), matches) ||
      std::any_of(deny_.begin(), deny_.end(), matches))
    return fail("Not allowed to open url " + printable(url));
  return {};
}

}  // namespace shell::authority_detail
