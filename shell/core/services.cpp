/*
 * Implements the built-in services that the app dispatches invocations to. Each one keeps the App
 * it was initialised with. Commands reach a service through handle, which returns whether the
 * command was handled. GlobalShortcut keeps a table of the keys the backend accepted. DeepLink
 * filters arguments by the configured schemes and holds launch links until the page listens.
 * SingleInstance asks the backend for the single-instance role and passes second launches to its
 * callback.
 */
#include "shell/services.h"

#include <algorithm>
#include <utility>

#include "shell/core/service_commands.h"
#include "shell/backend.h"

namespace shell {

// By default a service handles no command; returning false leaves the invocation to others.
bool Service::handle(App&, std::string_view, const Invocation&) { return false; }

// ---- GlobalShortcut ----

GlobalShortcut::GlobalShortcut(Handler handler) : handler_(std::move(handler)) {}

Result<void> GlobalShortcut::init(App& app) {
  app_ = app;
  return {};
}

Result<void> GlobalShortcut::register_hot_key(const HotKey& key) {
  if (!app_) return fail("the global-shortcut service is not initialised");
  // A duplicate key is refused before the backend is asked, so the backend never sees it twice.
  if (std::find(table_.begin(), table_.end(), key) != table_.end()) {
    return fail("hot key is already registered");
  }
  // The key enters the table only after the backend accepts it, so the table lists only keys that
  // are really registered.
  if (auto registered = app_->backend().register_hot_key(key); !registered) return registered;
  table_.push_back(key);
  return {};
}

bool GlobalShortcut::is_registered(const HotKey& key) const {
  return std::find(table_.begin(), table_.end(), key) != table_.end();
}

void GlobalShortcut::deliver(const HotKey& key, KeyState state) {
  // Presses are dropped before init and for keys that are not in the table.
  if (!app_ || std::find(table_.begin(), table_.end(), key) == table_.end()) return;
  if (handler_) handler_(*app_, key, state);
}

// ---- FileSystem and Opener ----

namespace {
// Answers the invocation with a scope-guarded command's result.
void answer(const Invocation& invocation, const Result<Json>& result) {
  if (result) {
    invocation.resolve(*result);
  } else {
    invocation.reject(result.error());
  }
}
}  // namespace

bool FileSystem::handle(App& app, std::string_view command, const Invocation& invocation) {
  // Any other command name is reported as not handled, and the invocation is left unanswered.
  if (command != "read_file") return false;
  answer(invocation, fs_read_file(app.context().authority, invocation.args));
  return true;
}

bool Opener::handle(App& app, std::string_view command, const Invocation& invocation) {
  if (command != "open_url") return false;
  answer(invocation, opener_open_url(app.context().authority, invocation.args));
  return true;
}

// ---- Dialog ----

Result<void> Dialog::init(App& app) {
  app_ = app;
  return {};
}

void Dialog::message(std::string_view title, std::string_view text) const {
  if (app_) app_->backend().show_message_dialog(title, text);
}

// ---- DeepLink ----

Result<void> DeepLink::init(App& app) {
  app_ = app;
  const auto& plugins = app.context().config.plugins;
  if (auto it = plugins.find("deep-link"); it != plugins.end()) {
    // Reads plugins["deep-link"]["desktop"]["schemes"], and a missing "desktop" or "schemes" gives
    // no schemes.
    const Json& schemes = it->second.value("desktop", Json::object()).value("schemes", Json::array());
    for (const auto& scheme : schemes) {
      if (!scheme.is_string()) return fail("deep-link: every scheme must be a string");
      schemes_.push_back(scheme.get<std::string>());
    }
  }
  // A link that starts the program reaches the page like any other, once it can hear it.
  launch_links_ = links_in(app.backend().launch_arguments());
  return {};
}

Json DeepLink::links_in(const std::vector<std::string>& arguments) const {
  Json links = Json::array();
  for (const auto& arg : arguments) {
    for (const auto& scheme : schemes_) {
      // The argument must be the scheme followed directly by ':': with scheme "myapp",
      // "myapp:open" matches but "myapp" and "myapps:x" do not. The break keeps an argument from
      // being added twice.
      if (arg.size() > scheme.size() && arg.compare(0, scheme.size(), scheme) == 0 && arg[scheme.size()] == ':') {
        links.push_back(arg);
        break;
      }
    }
  }
  return links;
}

void DeepLink::deliver_links(const std::vector<std::string>& arguments) const {
  if (!app_) return;
  Json links = links_in(arguments);
  // Nothing is emitted when no argument matched.
  if (!links.empty()) app_->emit(kEvent, std::move(links));
}

void DeepLink::page_listens() {
  if (!app_ || launch_links_.empty()) return;
  // The exchange empties the held launch links, so they reach the page only once even if it
  // listens again.
  app_->emit(kEvent, std::exchange(launch_links_, Json::array()));
}

// ---- SingleInstance ----

SingleInstance::SingleInstance(Callback callback) : callback_(std::move(callback)) {}

Result<void> SingleInstance::init(App& app) {
  Backend& backend = app.backend();
  auto role = backend.acquire_single_instance(app.context().config.identifier, backend.launch_arguments(),
                                              backend.working_directory());
  if (!role) return role.error();
  // HandedOver means another instance took this launch's arguments.
  handed_over_ = *role == InstanceRole::HandedOver;
  return {};
}

void SingleInstance::notify(App& app, std::vector<std::string> arguments, std::string cwd) const {
  if (callback_) callback_(app, std::move(arguments), std::move(cwd));
}

}  // namespace shell
