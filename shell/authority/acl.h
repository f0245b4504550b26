#pragma once
// The data the command authority is made from: the services' permission manifests, the
// capability that grants parts of them to a window, and the permission set that resolving the
// capability against the manifests yields.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "shell/result.h"

namespace shell::acl {

// A scope entry: a small JSON-like value, here always a one-key map such as {"path": ...}.
using Entry = nlohmann::json;

// Allows and denies commands of its service, or, when it names no command, adds scope entries.
struct Permission {
  std::string identifier;
  std::vector<std::string> allow_commands;
  std::vector<std::string> deny_commands;
  std::vector<Entry> scope_allow;
};

// Members are identifiers of permissions or sets; a member of another manifest is written
// "<manifest key>:<identifier>", its default set "<manifest key>:default".
struct NamedSet {
  std::string identifier;
  std::string description;
  std::vector<std::string> members;
};

struct Manifest {
  std::vector<std::string> default_set;  // members of "default"; empty when there is none
  std::map<std::string, Permission> permissions;
  std::map<std::string, NamedSet> sets;
};

// Keyed by manifest key: "core", "core:window", "fs", "opener", ...
using Manifests = std::map<std::string, Manifest>;

// One permission or set granted by a capability, with scope entries added to it.
struct CapabilityPermission {
  std::string identifier;  // "<manifest key>:<identifier>", e.g. "fs:allow-read-file"
  std::vector<Entry> extra_allow;
};

struct Capability {
  std::string identifier;
  bool local = true;  // granted to the shell's own page only
  std::vector<std::string> windows;
  std::vector<std::string> webviews;
  std::vector<CapabilityPermission> permissions;
};

// The right to run one command, as one permission of the capability gave it.
struct Grant {
  bool local = true;
  std::vector<std::string> windows;   // glob patterns over the calling window's label
  std::vector<std::string> webviews;  // glob patterns over the calling web view's label
  std::optional<std::uint64_t> scope;  // into PermissionSet::command_scopes
  bool operator==(const Grant&) const = default;
};

struct Scope {
  std::vector<Entry> allow;
  std::vector<Entry> deny;
};

// Keyed by command key "plugin:<service>|<command>", ascending.
using CommandGrants = std::map<std::string, std::vector<Grant>>;

struct PermissionSet {
  CommandGrants allowed;
  CommandGrants denied;
  std::map<std::uint64_t, Scope> command_scopes;
  std::map<std::string, Scope> global_scopes;  // keyed by manifest key: "fs", "opener"
  bool app_permissions = false;  // whether the program's own commands are decided by the set
};

// Resolves `capability` against `manifests`: a set stands for its members, recursively; a
// permission with commands adds one grant per command; one without adds its entries (and the
// capability's extra entries) to its service's global scope. Fails on an unknown identifier, a
// cycle of sets, or a permission that would need a per-command scope.
Result<PermissionSet> resolve(const Manifests& manifests, const Capability& capability);

// "plugin:window|title" for the manifest "core:window" and the command "title".
std::string command_key(const std::string& manifest_key, const std::string& command);

}  // namespace shell::acl
