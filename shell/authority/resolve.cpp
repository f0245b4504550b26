// Resolution of a capability into the permission set the authority decides by.

#include <set>
#include <string_view>
#include <utility>

#include "shell/authority/acl.h"

namespace shell::acl {

namespace {

constexpr std::string_view kCorePrefix = "core:";
constexpr std::string_view kDefaultSet = "default";

struct Reference {
  std::string manifest;
  std::string identifier;
};

// "core:path:default" names "default" of "core:path": the identifier follows the last colon.
Reference split_reference(const std::string& text, const std::string& current_manifest) {
  const auto colon = text.rfind(':');
  // A member without a colon belongs to the manifest being expanded, while "fs:allow-read-file"
  // splits into "fs" and "allow-read-file".
  if (colon == std::string::npos) return {current_manifest, text};
  return {text.substr(0, colon), text.substr(colon + 1)};
}

// Holds references to the manifests and the capability, which must outlive it, and fills set_ as
// expansion proceeds.
class Resolver {
 public:
  Resolver(const Manifests& manifests, const Capability& capability)
      : manifests_(manifests), capability_(capability) {}

  Result<PermissionSet> run() {
    for (const auto& granted : capability_.permissions) {
      // A top-level identifier has no enclosing manifest to fall back on, so it must carry its
      // own.
      if (granted.identifier.find(':') == std::string::npos)
        return fail("capability " + capability_.identifier + " names " + granted.identifier +
                    " without its manifest");
      // The first failure ends resolution and the partly built set is dropped.
      auto expanded = expand(split_reference(granted.identifier, {}), granted.extra_allow);
      if (!expanded) return expanded.error();
    }
    return std::move(set_);
  }

 private:
  Result<void> expand(const Reference& ref, const std::vector<Entry>& extra) {
    const auto manifest = manifests_.find(ref.manifest);
    if (manifest == manifests_.end())
      return fail("unknown permission manifest " + ref.manifest);
    const std::string name = ref.manifest + ":" + ref.identifier;
    // on_path_ holds only the chain now being expanded, so a set reached through two branches is
    // expanded twice and adds its grants twice; only a name met again within its own expansion
    // fails.
    if (!on_path_.insert(name).second) return fail("permission sets form a cycle at " + name);

    Result<void> outcome;
    // "default" is tested before both maps, so a permission or set with that identifier is never
    // reached.
    if (ref.identifier == kDefaultSet) {
      outcome = expand_members(ref.manifest, manifest->second.default_set, extra);
    } else if (auto p = manifest->second.permissions.find(ref.identifier);
               p != manifest->second.permissions.end()) {
      outcome = add_permission(ref.manifest, p->second, extra);
    } else if (auto s = manifest->second.sets.find(ref.identifier);
               s != manifest->second.sets.end()) {
      outcome = expand_members(ref.manifest, s->second.members, extra);
    } else {
      outcome = fail("unknown permission " + name);
    }
    // Removed once this name is done, so that a later sibling reaching it again is not mistaken
    // for a cycle.
    on_path_.erase(name);
    return outcome;
  }

  Result<void> expand_members(const std::string& manifest, const std::vector<std::string>& members,
                              const std::vector<Entry>& extra) {
    for (const auto& member : members) {
      // The capability's extra entries are passed down unchanged to every permission under the
      // set.
      auto expanded = expand(split_reference(member, manifest), extra);
      if (!expanded) return expanded;
    }
    return {};
  }

  Result<void> add_permission(const std::string& manifest, const Permission& permission,
                              const std::vector<Entry>& extra) {
    const bool has_commands = !permission.allow_commands.empty() || !permission.deny_commands.empty();
    if (!has_commands) {
      // No entries means no change, and no empty global scope is created.
      if (permission.scope_allow.empty() && extra.empty()) return {};
      auto& scope = set_.global_scopes[manifest];
      scope.allow.insert(scope.allow.end(), permission.scope_allow.begin(), permission.scope_allow.end());
      scope.allow.insert(scope.allow.end(), extra.begin(), extra.end());
      return {};
    }
    // This also fails extra entries on a set that reaches any command permission, since they are
    // passed down.
    if (!permission.scope_allow.empty() || !extra.empty())
      return fail("permission " + manifest + ":" + permission.identifier +
                  " has both commands and scope entries, which this shell does not support");
    // Each grant copies the capability's locality and its window and web-view patterns, without a
    // per-command scope.
    const Grant grant{capability_.local, capability_.windows, capability_.webviews, std::nullopt};
    for (const auto& command : permission.allow_commands)
      set_.allowed[command_key(manifest, command)].push_back(grant);
    for (const auto& command : permission.deny_commands)
      set_.denied[command_key(manifest, command)].push_back(grant);
    return {};
  }

  const Manifests& manifests_;
  const Capability& capability_;
  std::set<std::string> on_path_;  // sets being expanded, to stop at a cycle
  PermissionSet set_;
};

}  // namespace

std::string command_key(const std::string& manifest_key, const std::string& command) {
  std::string_view service = manifest_key;
  // Only "core:" is stripped: "core:window" with "title" gives "plugin:window|title", while "fs"
  // with "read_file" gives "plugin:fs|read_file".
  if (service.starts_with(kCorePrefix)) service.remove_prefix(kCorePrefix.size());
  return "plugin:" + std::string(service) + "|" + command;
}

Result<PermissionSet> resolve(const Manifests& manifests, const Capability& capability) {
  return Resolver(manifests, capability).run();
}

}  // namespace shell::acl
