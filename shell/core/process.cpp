/*
 * Starts a program found through PATH and does not wait for it, reporting only whether it could be
 * started.
 */
#include "shell/process.h"

#include <glib.h>

namespace shell {

Result<void> spawn_detached(const std::string& program, const std::vector<std::string>& arguments) {
  std::vector<gchar*> argv;
  argv.push_back(const_cast<gchar*>(program.c_str()));
  for (const auto& argument : arguments) argv.push_back(const_cast<gchar*>(argument.c_str()));
  // GLib expects a null-terminated argument vector whose first entry is the program itself.
  argv.push_back(nullptr);
  // Without G_SPAWN_DO_NOT_REAP_CHILD, GLib collects the child itself.
  GError* error = nullptr;
  if (!g_spawn_async(nullptr, argv.data(), nullptr, G_SPAWN_SEARCH_PATH, nullptr, nullptr, nullptr, &error)) {
    // The message is copied out before the GError is freed, because the returned failure must
    // outlive it.
    std::string message = error->message;
    g_error_free(error);
    return fail(std::move(message));
  }
  return {};
}

}  // namespace shell
