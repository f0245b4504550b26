#pragma once
// The services an application registers with the builder. Each is initialised in registration
// order when the application is built, and may serve page commands "plugin:<name>|<command>".

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/app.h"
#include "shell/hot_key.h"
#include "shell/invocation.h"
#include "shell/result.h"

namespace shell {

class Service {
 public:
  virtual ~Service() = default;
  virtual std::string_view name() const = 0;
  virtual Result<void> init(App& app) = 0;
  // Handles a page command of this service. Answers false when the service has no such command.
  virtual bool handle(App& app, std::string_view command, const Invocation& invocation);
};

// System-wide hot keys. Registered from the start-up hook and delivered by the backend, both on the
// main thread; the handler runs there for presses and releases alike.
class GlobalShortcut final : public Service {
 public:
  using Handler = std::function<void(App&, const HotKey&, KeyState)>;
  explicit GlobalShortcut(Handler handler);
  std::string_view name() const override { return "global-shortcut"; }
  Result<void> init(App& app) override;

  Result<void> register_hot_key(const HotKey& key);
  bool is_registered(const HotKey& key) const;
  // Called by the backend on the main thread for every press and release of a registered key.
  void deliver(const HotKey& key, KeyState state);

 private:
  Handler handler_;
  std::optional<App> app_;
  std::vector<HotKey> table_;  // main thread only
};

// Opening things with the system's default application.
class ShellAccess final : public Service {
 public:
  std::string_view name() const override { return "shell"; }
  Result<void> init(App&) override { return {}; }
};

// Page access to files, limited by the authority's "fs" scope.
class FileSystem final : public Service {
 public:
  std::string_view name() const override { return "fs"; }
  Result<void> init(App&) override { return {}; }
  bool handle(App& app, std::string_view command, const Invocation& invocation) override;
};

// Page access to opening links, limited by the authority's "opener" scope.
class Opener final : public Service {
 public:
  std::string_view name() const override { return "opener"; }
  Result<void> init(App&) override { return {}; }
  bool handle(App& app, std::string_view command, const Invocation& invocation) override;
};

// Blocking message dialogs.
class Dialog final : public Service {
 public:
  std::string_view name() const override { return "dialog"; }
  Result<void> init(App& app) override;
  // An information dialog with one confirming button and no parent; returns once dismissed.
  void message(std::string_view title, std::string_view text) const;

 private:
  std::optional<App> app_;
};

// Links of the configured URL schemes reach the page as the event "deep-link://new-url": those
// of every later launch at once, those this launch was started with once the page listens.
class DeepLink final : public Service {
 public:
  static constexpr std::string_view kEvent = "deep-link://new-url";
  std::string_view name() const override { return "deep-link"; }
  Result<void> init(App& app) override;
  // Emits the arguments that are links of a configured scheme, if any.
  void deliver_links(const std::vector<std::string>& arguments) const;
  // The page listens to the event: the first time, this launch's own links are emitted.
  // Main thread only.
  void page_listens();
  const std::vector<std::string>& schemes() const { return schemes_; }

 private:
  Json links_in(const std::vector<std::string>& arguments) const;

  std::optional<App> app_;
  std::vector<std::string> schemes_;
  Json launch_links_ = Json::array();
};

// One running instance per user. A later launch hands its arguments and working directory to the
// running instance and ends with status 0; the callback runs on a runtime worker.
class SingleInstance final : public Service {
 public:
  using Callback = std::function<void(App&, std::vector<std::string> arguments, std::string cwd)>;
  explicit SingleInstance(Callback callback);
  std::string_view name() const override { return "single-instance"; }
  Result<void> init(App& app) override;
  bool handed_over() const { return handed_over_; }
  // Runs the callback for one later launch; called on a runtime worker, one launch at a time.
  void notify(App& app, std::vector<std::string> arguments, std::string cwd) const;

 private:
  Callback callback_;
  bool handed_over_ = false;
};

}  // namespace shell
