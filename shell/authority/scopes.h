#pragma once
// The global scopes of the file-system and opener services, compiled from their entries.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "shell/authority/acl.h"
#include "shell/authority/glob.h"
#include "shell/result.h"

namespace shell::authority_detail {

// Entries {"path": pattern}; "$TEMP" at the start of a pattern is `temp_dir`, and no other
// variable is known. "*" and "?" stay within one path component; "**" reaches no further than "*",
// which only ever admits less.
class PathScope {
 public:
  static Result<PathScope> compile(const acl::Scope& scope, const std::filesystem::path& temp_dir);

  // The absolute, normalised path to open (for a symbolic link, its target), or the refusal.
  Result<std::filesystem::path> admit(std::string_view path) const;

 private:
  bool allows(const std::string& absolute_path) const;
  std::vector<std::string> allow_;
  std::vector<std::string> deny_;
};

// Entries {"url": pattern}; "*" matches any run of characters.
class UrlScope {
 public:
  static Result<UrlScope> compile(const acl::Scope& scope);
  Result<void> admit(std::string_view url) const;

 private:
  std::vector<Glob> allow_;
  std::vector<Glob> deny_;
};

}  // namespace shell::authority_detail
