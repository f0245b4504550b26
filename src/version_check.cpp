/*
 * Reads the system version and logs it as major.minor.patch. It fails when the major number is
 * below 13, with a message naming the version found. The minor and patch numbers never change the
 * result.
 */
#include "src/version_check.h"

#include <string>

#include "platform/system.h"
#include "src/diagnostics.h"

namespace quillory_app::version_check {

shell::Result<void> check_os_version() {
  const platform::OsVersion v = platform::system().operating_system_version();
  const std::string text = std::to_string(v.major) + "." + std::to_string(v.minor) + "." + std::to_string(v.patch);
  debug_line("macOS version " + text);
  if (v.major < 13) return shell::fail("Quillory requires macOS 13 (Ventura) or later.\nYour version: " + text);
  return {};
}

}  // namespace quillory_app::version_check
