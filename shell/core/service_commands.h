#pragma once
// The two service commands that the global scopes guard: "plugin:fs|read_file" and
// "plugin:opener|open_url". The fs and opener services call them with the invocation's arguments
// once the authority has let the command through; the authority admits, these do the I/O.

#include <nlohmann/json.hpp>

#include "shell/authority.h"
#include "shell/result.h"

namespace shell {

// Arguments {"path": text, "options"?: ignored}. Answers the file's bytes as a JSON array of
// byte values, or the scope's refusal, or why the file could not be read.
Result<nlohmann::json> fs_read_file(const Authority& authority, const nlohmann::json& args);

// Arguments {"url": text, "with"?: text or null}. Hands the link to the desktop's default
// handler (`xdg-open`, not waited for) and answers null; `with` is accepted but the default
// handler is always used.
Result<nlohmann::json> opener_open_url(const Authority& authority, const nlohmann::json& args);

}  // namespace shell
