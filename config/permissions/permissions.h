#pragma once
// The permission data of the program: the manifests of the shell's services, the one capability
// granted to the window "main", and the command authority built from them.

#include "shell/authority.h"
#include "shell/authority/acl.h"
#include "shell/result.h"

namespace quillory_app::permissions {

// The 16 manifests of the services the shell registers, keyed "core", "core:app", ..., "shell".
shell::acl::Manifests service_manifests();

// What the page in the window "main" may use: the defaults of the core, opener, shell and
// file-system services, reading files, and a file-system scope of the capture file alone.
shell::acl::Capability main_capability();

// The authority of the built-in context: the capability resolved against the manifests.
shell::Result<shell::Authority> build_authority();

}  // namespace quillory_app::permissions
