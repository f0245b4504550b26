#include "config/permissions/permissions.h"

#include <string>

#include "config/capture_file.h"
#include "platform/temp_dir.h"

namespace quillory_app::permissions {

shell::acl::Capability main_capability() {
  return {
      .identifier = "main",
      .local = true,
      .windows = {"main"},
      .webviews = {},
      .permissions =
          {
              {"core:default", {}},
              {"opener:default", {}},
              {"shell:default", {}},
              {"fs:default", {}},
              {"fs:allow-read-file", {}},
              // The capture routine writes here; the page may read this one file and no other.
              {"fs:scope", {shell::acl::Entry{{"path", std::string("$TEMP/") + kCaptureFileName}}}},
          },
  };
}

shell::Result<shell::Authority> build_authority() {
  auto manifests = service_manifests();
  auto set = shell::acl::resolve(manifests, main_capability());
  if (!set) return set.error();
  // "$TEMP" is the directory the capture routine writes into.
  auto temp = platform::temporary_directory();
  if (!temp) return temp.error();
  return shell::Authority::create(std::move(manifests), std::move(*set), *temp);
}

}  // namespace quillory_app::permissions
