#pragma once
// The shared state behind every App handle. Private to the shell core.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "shell/backend.h"
#include "shell/builder.h"

namespace shell {

struct AppState final : Host {
  AppState(Backend& backend, Context context, Builder&& builder);

  // Host
  void invoke(Invocation invocation) override;
  void window_event(std::string_view label, WindowEvent& event) override;
  void tray_menu_event(const TrayMenuEvent& event) override;
  void tray_icon_event(const TrayIconEvent& event) override;
  void hot_key_event(const HotKey& key, KeyState state) override;
  void second_launch(std::vector<std::string> arguments, std::string cwd) override;
  void page_loaded(std::string_view label) override;
  const Context& context() const override { return context_; }

  App app() { return App(self.lock()); }
  // Delivers an event to the page listeners; main thread only.
  void deliver(std::string_view event, const Json& payload);

  Backend& backend;
  Context context_;
  std::vector<std::unique_ptr<Service>> services;
  SetupHook setup;
  std::vector<WindowEventListener> window_listeners;
  CommandDispatcher dispatcher;
  Runtime runtime;
  std::weak_ptr<AppState> self;

  struct PageListener {
    std::string event;
    std::string label;
    std::uint32_t handler;
    std::uint32_t id;
  };
  // Touched on the main thread only: listen and unlisten are commands, emissions are posted there.
  std::vector<PageListener> page_listeners;
  std::uint32_t next_event_id = 1;
  std::vector<TrayIconSpec> trays;

 private:
  bool answer_window_query(std::string_view command, const Invocation& inv);
  bool handle_core_command(std::string_view service, std::string_view command, const Invocation& inv);
};

}  // namespace shell
