#pragma once
// A headless backend for tests: the event loop runs on the calling thread, windows keep
// observable state, a scriptable page side invokes commands and records the events it receives,
// and every shell operation is written to a log in order.

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "shell/backend.h"
#include "shell/origin.h"

namespace shell::testing {

struct WindowState {
  WindowConfig config;
  bool visible = false;
  bool minimized = false;
  bool focused = false;
};

struct Answer {
  bool ok = false;
  Json value;
};

struct DeliveredEvent {
  std::string label;
  std::uint32_t handler = 0;
  Json message;
};

struct Emission {
  std::string event;
  Json payload;
};

class TestingBackend final : public Backend {
 public:
  // What run_loop gives when the scripts end without an exit request.
  static constexpr int kStillRunning = -1;

  // ---- scripting the run ----
  // Runs on the loop after the start-up hook, in the order added.
  void when_ready(std::function<void(TestingBackend&)> script);
  void set_launch(std::vector<std::string> arguments, std::string cwd);
  // Another instance is running: this launch hands over to it.
  void set_running_instance(bool running) { running_instance_ = running; }
  void fail_init(std::string error) { fail_init_ = std::move(error); }
  void fail_hot_key_registration(std::string error) { fail_hot_key_ = std::move(error); }
  void fail_tray_creation(std::string error) { fail_tray_ = std::move(error); }

  // ---- the page side ----
  // Invokes a command from the page of window `label` and waits (pumping the loop) for its answer.
  std::optional<Answer> invoke(std::string_view label, std::string command, Json args = Json::object(),
                               std::string origin = std::string(kAppOrigin));
  const std::vector<DeliveredEvent>& delivered() const { return delivered_; }

  // ---- the desktop side ----
  void request_close(std::string_view label);
  void press_hot_key(const HotKey& key, KeyState state);
  void click_tray(MouseButton button, ButtonState state);
  void tray_event(TrayIconEvent event);
  void choose_tray_item(std::string id);
  // A later launch connecting to this instance; may be called from any thread.
  void second_launch(std::vector<std::string> arguments, std::string cwd);
  // A new document in the web view `label`, as after a reload.
  void load_page(std::string_view label);
  // Minimises the window as the user would.
  void minimize(std::string_view label);

  // ---- observing ----
  std::vector<std::string> log() const;
  const WindowState* window(std::string_view label) const;
  const std::vector<TrayIconSpec>& trays() const { return trays_; }
  std::vector<Emission> emissions() const;
  std::optional<int> exit_status() const { return exit_status_; }
  // Forgets the log, the emissions and the delivered events, for a caller that plays page after
  // page in one long run.
  void forget_observations();
  // Runs posted tasks until `done` holds or `timeout` passes; true when it held.
  bool pump_until(const std::function<bool()>& done,
                  std::chrono::milliseconds timeout = std::chrono::seconds(10));
  void pump();

  // ---- Backend ----
  Result<void> init(Host& host) override;
  Result<void> install_default_menu(const PackageInfo& package) override;
  int run_loop(std::function<void()> on_ready) override;
  void post(std::function<void()> task) override;
  bool on_main_thread() const override;
  void quit(int status) override;
  std::vector<std::string> launch_arguments() const override { return arguments_; }
  std::string working_directory() const override { return cwd_; }
  Result<InstanceRole> acquire_single_instance(std::string_view identifier, const std::vector<std::string>& arguments,
                                               const std::string& cwd) override;
  Result<void> create_window(const WindowConfig& config) override;
  bool has_window(std::string_view label) const override;
  Result<void> apply(std::string_view label, WindowOp op) override;
  void destroy_window(std::string_view label) override;
  std::optional<WindowInfo> window_info(std::string_view label) const override;
  void deliver_event(std::string_view label, std::uint32_t handler, const Json& message) override;
  void emitted(std::string_view event, const Json& payload) override;
  Result<void> create_tray(const TrayIconSpec& spec) override;
  void show_message_dialog(std::string_view title, std::string_view text) override;
  Result<void> register_hot_key(const HotKey& key) override;

 private:
  void record(std::string entry);

  Host* host_ = nullptr;
  std::thread::id main_thread_;
  std::vector<std::function<void(TestingBackend&)>> scripts_;
  std::vector<std::string> arguments_;
  std::string cwd_ = "/";
  bool running_instance_ = false;
  std::optional<std::string> fail_init_, fail_hot_key_, fail_tray_;

  mutable std::mutex mutex_;  // guards the task queue, the log, the windows and the emissions
  std::condition_variable posted_;
  std::deque<std::function<void()>> tasks_;
  std::vector<std::string> log_;
  std::map<std::string, WindowState, std::less<>> windows_;
  std::vector<Emission> emissions_;

  std::vector<DeliveredEvent> delivered_;
  std::vector<TrayIconSpec> trays_;
  std::optional<int> exit_status_;
};

}  // namespace shell::testing
