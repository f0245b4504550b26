/*
 * Implements a headless backend for tests that runs posted tasks on whichever thread calls pump,
 * keeps window state in a map and writes each shell operation to a log. Scripts queued with
 * when_ready drive a run: they play the page through invoke, which waits for the host's answer by
 * pumping, and the desktop through calls that forward events straight to the host. One mutex
 * guards the task queue, log, windows and emissions, so tasks may be posted from any thread while
 * observers take copies. init must come first, since it stores the host and marks the main thread.
 */
#include "shell/testing/testing_backend.h"

#include <cstdio>

namespace shell::testing {
namespace {
// Zero-padded to eight digits, so id 0x1a logs as "0x0000001a"; the buffer fits those ten
// characters and the terminator.
std::string hex(std::uint32_t v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "0x%08x", v);
  return buf;
}

const char* op_name(WindowOp op) {
  switch (op) {
    case WindowOp::Show: return "show";
    case WindowOp::Hide: return "hide";
    case WindowOp::Unminimize: return "unminimize";
    case WindowOp::SetFocus: return "set_focus";
  }
  // Reached only for a value outside the four enumerators.
  return "?";
}
}  // namespace

void TestingBackend::when_ready(std::function<void(TestingBackend&)> script) { scripts_.push_back(std::move(script)); }

void TestingBackend::set_launch(std::vector<std::string> arguments, std::string cwd) {
  arguments_ = std::move(arguments);
  cwd_ = std::move(cwd);
}

// Takes the lock itself, so methods already holding mutex_ append to log_ directly instead, as the
// mutex is not recursive.
void TestingBackend::record(std::string entry) {
  std::lock_guard lock(mutex_);
  log_.push_back(std::move(entry));
}

std::vector<std::string> TestingBackend::log() const {
  std::lock_guard lock(mutex_);
  return log_;
}

std::vector<Emission> TestingBackend::emissions() const {
  std::lock_guard lock(mutex_);
  return emissions_;
}

// The pointer aims into windows_ and stays valid only while that window exists.
const WindowState* TestingBackend::window(std::string_view label) const {
  std::lock_guard lock(mutex_);
  auto it = windows_.find(label);
  return it == windows_.end() ? nullptr : &it->second;
}

// ---- page side ----

std::optional<Answer> TestingBackend::invoke(std::string_view label, std::string command, Json args,
                                             std::string origin) {
  // Shared so the responder's copies, including one inside a posted task, write to the same slot
  // this call polls.
  auto answer = std::make_shared<std::optional<Answer>>();
  // A command may answer from another thread (text recognition answers from the blocking pool):
  // the answer reaches the page on the loop, as the desktop backend's does.
  Responder responder([this, answer](bool ok, Json value) {
    // Answers from other threads are posted, so the slot is only ever written on the loop thread
    // that reads it.
    if (on_main_thread()) {
      *answer = Answer{ok, std::move(value)};
    } else {
      post([answer, ok, value = std::move(value)]() mutable { *answer = Answer{ok, std::move(value)}; });
    }
  });
  host_->invoke(Invocation{std::move(command), std::move(args), std::string(label), std::move(origin), responder});
  pump_until([&] { return answer->has_value(); });
  // Empty when no answer arrived within pump_until's default ten seconds.
  return *answer;
}

// ---- desktop side ----

void TestingBackend::request_close(std::string_view label) {
  WindowEvent event(WindowEventKind::CloseRequested);
  host_->window_event(label, event);
}

void TestingBackend::press_hot_key(const HotKey& key, KeyState state) { host_->hot_key_event(key, state); }

void TestingBackend::click_tray(MouseButton button, ButtonState state) {
  TrayIconEvent event;
  event.kind = TrayIconEvent::Kind::Click;
  // The first tray created, or an empty id when none exists.
  event.id = trays_.empty() ? "" : trays_.front().id;
  event.button = button;
  event.state = state;
  tray_event(std::move(event));
}

void TestingBackend::tray_event(TrayIconEvent event) { host_->tray_icon_event(event); }

void TestingBackend::choose_tray_item(std::string id) { host_->tray_menu_event(TrayMenuEvent{std::move(id)}); }

void TestingBackend::second_launch(std::vector<std::string> arguments, std::string cwd) {
  host_->second_launch(std::move(arguments), std::move(cwd));
}

void TestingBackend::load_page(std::string_view label) {
  // Logged before the host runs, so entries the host adds come after this one.
  record("load page " + std::string(label));
  host_->page_loaded(label);
}

// Also drops focus; an unknown label is ignored and nothing is logged.
void TestingBackend::minimize(std::string_view label) {
  std::lock_guard lock(mutex_);
  if (auto it = windows_.find(label); it != windows_.end()) {
    it->second.minimized = true;
    it->second.focused = false;
  }
}

// ---- loop ----

bool TestingBackend::pump_until(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    // Drains before the first check, so a condition already met after queued work returns without
    // waiting.
    pump();
    if (done()) return true;
    std::unique_lock lock(mutex_);
    // Wakes on post or at the deadline; on timeout one last drain gives done a final chance.
    if (!posted_.wait_until(lock, deadline, [this] { return !tasks_.empty(); })) {
      lock.unlock();
      pump();
      return done();
    }
  }
}

void TestingBackend::pump() {
  for (;;) {
    std::function<void()> task;
    {
      std::lock_guard lock(mutex_);
      if (tasks_.empty()) return;
      // Run outside the lock so a task may post more, which this same loop then drains.
      task = std::move(tasks_.front());
      tasks_.pop_front();
    }
    task();
  }
}

Result<void> TestingBackend::init(Host& host) {
  // Fails before the host is stored, so nothing can reach a host afterwards.
  if (fail_init_) return fail(*fail_init_);
  host_ = &host;
  // Fixes the thread on_main_thread compares against; before this it answers false.
  main_thread_ = std::this_thread::get_id();
  record("init event loop");
  return {};
}

Result<void> TestingBackend::install_default_menu(const PackageInfo& package) {
  record("install default menu for " + package.crate_name);
  return {};
}

int TestingBackend::run_loop(std::function<void()> on_ready) {
  record("loop ready");
  on_ready();
  for (auto& script : scripts_) {
    // Once quit has been called, the remaining scripts are skipped, but queued tasks still get the
    // final drain.
    if (exit_status_) break;
    pump();
    script(*this);
  }
  pump();
  return exit_status_.value_or(kStillRunning);
}

void TestingBackend::post(std::function<void()> task) {
  {
    std::lock_guard lock(mutex_);
    tasks_.push_back(std::move(task));
  }
  posted_.notify_all();
}

bool TestingBackend::on_main_thread() const { return std::this_thread::get_id() == main_thread_; }

void TestingBackend::quit(int status) {
  // The first status wins: quit(2) then quit(0) leaves 2, though both are logged.
  if (!exit_status_) exit_status_ = status;
  record("exit " + std::to_string(status));
}

Result<InstanceRole> TestingBackend::acquire_single_instance(std::string_view identifier,
                                                             const std::vector<std::string>& arguments,
                                                             const std::string& cwd) {
  std::string args;
  // Each argument gets a leading space: {"a","b"} from "/" logs "hand over to id from /: a b".
  for (const auto& a : arguments) args += " " + a;
  if (running_instance_) {
    record("hand over to " + std::string(identifier) + " from " + cwd + ":" + args);
    return InstanceRole::HandedOver;
  }
  record("single instance " + std::string(identifier));
  return InstanceRole::Primary;
}

// ---- windows ----

Result<void> TestingBackend::create_window(const WindowConfig& config) {
  std::lock_guard lock(mutex_);
  if (windows_.contains(config.label)) return fail("a window labelled " + config.label + " already exists");
  // Never starts minimised, and gets the focus only when it is both requested and visible.
  windows_[config.label] = WindowState{config, config.visible, false, config.focus && config.visible};
  log_.push_back("create window " + config.label);
  return {};
}

bool TestingBackend::has_window(std::string_view label) const {
  std::lock_guard lock(mutex_);
  return windows_.find(label) != windows_.end();
}

Result<void> TestingBackend::apply(std::string_view label, WindowOp op) {
  std::lock_guard lock(mutex_);
  auto it = windows_.find(label);
  if (it == windows_.end()) return fail("window not found: " + std::string(label));
  WindowState& w = it->second;
  switch (op) {
    case WindowOp::Show: w.visible = true; break;
    // A hidden window loses focus; Unminimize leaves focus unchanged.
    case WindowOp::Hide: w.visible = false; w.focused = false; break;
    case WindowOp::Unminimize: w.minimized = false; break;
    // As on the desktop: focusing a minimised window leaves it minimised, and so without the focus.
    case WindowOp::SetFocus: w.focused = w.visible && !w.minimized; break;
  }
  log_.push_back(std::string(op_name(op)) + " " + std::string(label));
  return {};
}

void TestingBackend::destroy_window(std::string_view label) {
  std::lock_guard lock(mutex_);
  // The destruction is logged even when no such window existed.
  if (auto it = windows_.find(label); it != windows_.end()) windows_.erase(it);
  log_.push_back("destroy window " + std::string(label));
}

std::optional<WindowInfo> TestingBackend::window_info(std::string_view label) const {
  std::lock_guard lock(mutex_);
  auto it = windows_.find(label);
  if (it == windows_.end()) return std::nullopt;
  const WindowState& w = it->second;
  WindowInfo info;
  info.title = w.config.title;
  info.visible = w.visible;
  info.focused = w.focused;
  info.minimized = w.minimized;
  info.decorated = w.config.decorations;
  info.resizable = w.config.resizable;
  // No frame is modelled, so inner and outer sizes are both the configured size.
  info.inner_width = info.outer_width = w.config.width;
  info.inner_height = info.outer_height = w.config.height;
  return info;
}

void TestingBackend::deliver_event(std::string_view label, std::uint32_t handler, const Json& message) {
  // Kept in arrival order for delivered().
  delivered_.push_back({std::string(label), handler, message});
}

// Windows, trays, queued tasks and the exit status are kept.
void TestingBackend::forget_observations() {
  std::lock_guard lock(mutex_);
  log_.clear();
  emissions_.clear();
  delivered_.clear();
}

void TestingBackend::emitted(std::string_view event, const Json& payload) {
  std::lock_guard lock(mutex_);
  emissions_.push_back({std::string(event), payload});
  // The payload is logged in its serialised JSON form.
  log_.push_back("emit " + std::string(event) + " " + payload.dump());
}

// ---- tray, dialog, hot keys ----

Result<void> TestingBackend::create_tray(const TrayIconSpec& spec) {
  // Fails before recording anything, so a failed tray leaves neither a spec nor a log entry.
  if (fail_tray_) return fail(*fail_tray_);
  trays_.push_back(spec);
  std::string items;
  // A menu with item quit titled Quit logs as "create tray <id> [quit: Quit]".
  for (const auto& item : spec.menu.items) items += " [" + item.id + ": " + item.text + "]";
  record("create tray " + spec.id + items);
  return {};
}

void TestingBackend::show_message_dialog(std::string_view title, std::string_view text) {
  record("dialog " + std::string(title) + "\n" + std::string(text));
}

Result<void> TestingBackend::register_hot_key(const HotKey& key) {
  if (fail_hot_key_) return fail(*fail_hot_key_);
  record("register hot key " + hex(key.id));
  return {};
}

}  // namespace shell::testing
