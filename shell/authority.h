#pragma once
// The permission decision for the page's "plugin:" commands and the global scopes of the
// file-system and opener services.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "shell/authority/acl.h"
#include "shell/result.h"

namespace shell {

// Where an invocation comes from, as the command bridge reports it.
struct Caller {
  std::string window_label;
  std::string origin;  // the calling page's origin, e.g. "quillory-app://localhost"
};

class Authority {
 public:
  // Refuses every "plugin:" command and admits nothing in either scope.
  static Authority empty();

  // Compiles the grants' window patterns and the global scopes once; "$TEMP" in a path entry is
  // `temp_dir`. Fails on a pattern or an entry it cannot use.
  static Result<Authority> create(acl::Manifests manifests, acl::PermissionSet set,
                                  const std::filesystem::path& temp_dir);

  // Whether the invocation comes from the shell's own page, the only one that may reach the
  // services or the program's own commands.
  bool is_local(const Caller& caller) const;

  // Nothing when `key` may run for `caller`; otherwise the refusal text that the page receives.
  // A "plugin:<service>|<command>" key is decided by the set; any other key is the program's
  // own command and is refused only for a caller that is not local (or by the set when the set
  // governs the program's commands).
  std::optional<std::string> refusal(std::string_view key, const Caller& caller) const;

  // The path that the file-system service may read, or "forbidden path: ..." .
  Result<std::filesystem::path> admit_path(std::string_view path) const;

  // Success when the opener service may open `url`, or "Not allowed to open url ...".
  Result<void> admit_url(std::string_view url) const;

  Authority(Authority&&) noexcept;
  Authority& operator=(Authority&&) noexcept;
  ~Authority();

 private:
  struct Impl;
  explicit Authority(std::unique_ptr<const Impl> impl);
  std::unique_ptr<const Impl> impl_;
};

}  // namespace shell
