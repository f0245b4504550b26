/*
 * Implements Authority with an empty Impl that holds no rules. refusal returns a "not allowed by
 * ACL" message for every key and caller, and admit_path and admit_url fail for every input.
 */
#include "shell/authority.h"

// The authority of a context without a permission set: it refuses every "plugin:" command.
namespace shell {

struct Authority::Impl {};

Authority::Authority(std::unique_ptr<const Impl> impl) : impl_(std::move(impl)) {}
Authority::Authority(Authority&&) noexcept = default;
Authority& Authority::operator=(Authority&&) noexcept = default;
Authority::~Authority() = default;

Authority Authority::empty() { return Authority(std::make_unique<const Impl>()); }

std::optional<std::string> Authority::refusal(std::string_view key, const Caller&) const {
  return "Command " + std::string(key) + " not allowed by ACL";
}

Result<std::filesystem::path> Authority::admit_path(std::string_view path) const {
  return fail("forbidden path: " + std::string(path));
}

Result<void> Authority::admit_url(std::string_view url) const {
  return fail("Not allowed to open url " + std::string(url));
}

}  // namespace shell
