// The command authority: decides the page's commands by the resolved permission set and admits
// paths and links by the services' global scopes.

#include "shell/authority.h"

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

#include "shell/authority/glob.h"
#include "shell/authority/scopes.h"
#include "shell/origin.h"

namespace shell {

using authority_detail::Glob;
using authority_detail::PathScope;
using authority_detail::UrlScope;

namespace {

constexpr std::string_view kServicePrefix = "plugin:";
constexpr const char* kFsScope = "fs";
constexpr const char* kOpenerScope = "opener";

// A grant with its own compiled copy of each pattern.
struct CompiledGrant {
  bool local = true;
  // Each window holds one web view under the window's label, so both kinds match that label.
  std::vector<Glob> labels;

  bool passes(const Caller& caller) const {
    return local && std::any_of(labels.begin(), labels.end(),
                                [&](const Glob& g) { return g.matches(caller.window_label); });
  }
};

using CompiledGrants = std::map<std::string, std::vector<CompiledGrant>, std::less<>>;

Result<CompiledGrants> compile_grants(const acl::CommandGrants& grants) {
  CompiledGrants compiled;
  for (const auto& [key, list] : grants) {
    auto& out = compiled[key];
    for (const auto& grant : list) {
      CompiledGrant c{grant.local, {}};
      for (const auto* patterns : {&grant.windows, &grant.webviews}) {
        for (const auto& pattern : *patterns) {
          auto glob = Glob::compile(pattern);
          if (!glob) return fail("window pattern " + pattern + " of " + key + ": " + glob.error().message);
          c.labels.push_back(std::move(*glob));
        }
      }
      out.push_back(std::move(c));
    }
  }
  return compiled;
}

const acl::Scope& global_scope(const acl::PermissionSet& set, const char* service) {
  static const acl::Scope kNone;
  const auto found = set.global_scopes.find(service);
  return found == set.global_scopes.end() ? kNone : found->second;
}

std::string not_allowed(std::string_view key) {
  return "Command " + std::string(key) + " not allowed by ACL";
}

}  // namespace

struct Authority::Impl {
  acl::Manifests manifests;  // what the set was resolved from, kept with it for the whole run
  acl::PermissionSet set;
  CompiledGrants allowed;
  PathScope fs_scope;
  UrlScope opener_scope;
};  // never changed after create(), so any thread may decide at once

Authority::Authority(std::unique_ptr<const Impl> impl) : impl_(std::move(impl)) {}
Authority::Authority(Authority&&) noexcept = default;
Authority& Authority::operator=(Authority&&) noexcept = default;
Authority::~Authority() = default;

Authority Authority::empty() {
  auto built = create({}, {}, {});
  return std::move(built.value());  // nothing to compile, so nothing can fail
}

Result<Authority> Authority::create(acl::Manifests manifests, acl::PermissionSet set,
                                   const std::filesystem::path& temp_dir) {
  auto allowed = compile_grants(set.allowed);
  if (!allowed) return allowed.error();
  auto fs_scope = PathScope::compile(global_scope(set, kFsScope), temp_dir);
  if (!fs_scope) return fs_scope.error();
  auto opener_scope = UrlScope::compile(global_scope(set, kOpenerScope));
  if (!opener_scope) return opener_scope.error();

  auto impl = std::make_unique<Impl>();
  impl->manifests = std::move(manifests);
  impl->set = std::move(set);
  impl->allowed = std::move(*allowed);
  impl->fs_scope = std::move(*fs_scope);
  impl->opener_scope = std::move(*opener_scope);
  return Authority(std::move(impl));
}

bool Authority::is_local(const Caller& caller) const { return caller.origin == kAppOrigin; }

std::optional<std::string> Authority::refusal(std::string_view key, const Caller& caller) const {
  // Pages from anywhere else reach nothing, neither the services nor the program's commands.
  if (!is_local(caller)) return not_allowed(key);
  if (!key.starts_with(kServicePrefix) && !impl_->set.app_permissions) return std::nullopt;

  if (impl_->set.denied.contains(std::string(key))) return not_allowed(key);
  const auto grants = impl_->allowed.find(key);
  if (grants == impl_->allowed.end()) return not_allowed(key);
  const bool passes = std::any_of(grants->second.begin(), grants->second.end(),
                                  [&](const CompiledGrant& g) { return g.passes(caller); });
  if (!passes) return not_allowed(key);
  return std::nullopt;
}

Result<std::filesystem::path> Authority::admit_path(std::string_view path) const {
  return impl_->fs_scope.admit(path);
}

Result<void> Authority::admit_url(std::string_view url) const { return impl_->opener_scope.admit(url); }

}  // namespace shell
