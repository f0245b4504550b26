/*
 * Implements the shared application state and the handles built on it. The backend calls
 * AppState's Host methods. invoke checks each command against the authority, then routes
 * "plugin:<service>|<command>" names to the built-in app, window and event commands or to the
 * named service, and any other name to the user dispatcher. The event commands keep a table of
 * page listeners: deliver fans each emitted event out to them, and page_loaded clears them per
 * window. App, Window and Webview hold the shared state and a label, and their calls run at once
 * on the main thread or are posted to it from any other.
 */
#include <algorithm>
#include <map>

#include "shell/app.h"
#include "shell/core/app_state.h"

namespace shell {
namespace {

constexpr std::string_view kPluginPrefix = "plugin:";

// Accepts only non-empty names of ASCII letters, digits and `-`, `/`, `:`, `_`: "a:b" passes,
// while "a b" and "" do not.
bool valid_event_name(std::string_view name) {
  if (name.empty()) return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '/' || c == ':' || c == '_';
  });
}

constexpr std::string_view kInvalidEventName =
    "Event name must include only alphanumeric characters, `-`, `/`, `:` and `_`.";

}  // namespace

// Takes the builder's services, hooks and dispatcher by move. app() locks `self`, so `self` must
// be set before any handle is made; run sets it right after construction.
AppState::AppState(Backend& b, Context context, Builder&& builder)
    : backend(b),
      context_(std::move(context)),
      services(std::move(builder.services_)),
      setup(std::move(builder.setup_)),
      window_listeners(std::move(builder.window_listeners_)),
      dispatcher(std::move(builder.dispatcher_)) {}

void AppState::invoke(Invocation inv) {
  App handle = app();
  const std::string& key = inv.command;
  // The authority is asked first for every command, so a refused name never reaches the core
  // commands, the services or the dispatcher.
  if (auto refusal = context_.authority.refusal(key, Caller{inv.window_label, inv.origin})) {
    inv.reject(*refusal);
    return;
  }
  if (key.starts_with(kPluginPrefix)) {
    std::string_view rest = std::string_view(key).substr(kPluginPrefix.size());
    // A plugin name needs a `|`: "plugin:app|version" splits into service "app" and command
    // "version", while "plugin:app" has none and is answered as not found.
    const auto bar = rest.find('|');
    if (bar == std::string_view::npos) {
      inv.reject(command_not_found(key));
      return;
    }
    const std::string_view service = rest.substr(0, bar);
    const std::string_view command = rest.substr(bar + 1);
    // Core commands come before services, so a service named "app", "window" or "event" cannot
    // take a command the core answers. A matching service may decline, letting a later one of the
    // same name try.
    if (handle_core_command(service, command, inv)) return;
    for (auto& s : services) {
      if (s->name() == service && s->handle(handle, command, inv)) return;
    }
    inv.reject("Command " + key + " is not provided by this shell");
    return;
  }
  // Names without the prefix go to the dispatcher only. With no dispatcher, or one answering
  // false, the page gets command_not_found.
  if (!dispatcher || !dispatcher(handle, inv)) inv.reject(command_not_found(key));
}

bool AppState::handle_core_command(std::string_view service, std::string_view command,
                                   const Invocation& inv) {
  if (service == "app") {
    if (command == "version") {
      inv.resolve(context_.package.version.to_string());
    } else if (command == "name") {
      inv.resolve(context_.package.name);
    } else if (command == "identifier") {
      inv.resolve(context_.config.identifier);
    } else {
      return false;
    }
    return true;
  }
  if (service == "window") return answer_window_query(command, inv);
  if (service != "event") return false;

  // Answers an argument error; true when there was one.
  auto refused = [&inv](const auto& result) {
    if (result) return false;
    inv.reject(result.error());
    return true;
  };
  if (command == "listen") {
    auto event = inv.arg<std::string>("event");
    auto handler = inv.arg<std::uint32_t>("handler");
    if (refused(event) || refused(handler)) return true;
    if (!valid_event_name(*event)) {
      inv.reject(kInvalidEventName);
      return true;
    }
    const std::uint32_t id = next_event_id++;
    page_listeners.push_back({*event, inv.window_label, *handler, id});
    inv.resolve(id);
    // A page listening for the deep-link event is reported to the DeepLink service, when one is
    // registered, after the id has been answered.
    if (*event == DeepLink::kEvent) {
      if (auto* links = app().service<DeepLink>()) links->page_listens();
    }
  } else if (command == "unlisten") {
    auto event = inv.arg<std::string>("event");
    auto id = inv.arg<std::uint64_t>("eventId");
    if (refused(event) || refused(id)) return true;
    // Only a listener of the calling window with the same event and id is removed. An unknown id
    // removes nothing and still resolves with null.
    std::erase_if(page_listeners, [&](const PageListener& l) {
      return l.id == *id && l.event == *event && l.label == inv.window_label;
    });
    inv.resolve(nullptr);
  } else if (command == "emit") {
    auto event = inv.arg<std::string>("event");
    if (refused(event)) return true;
    if (!valid_event_name(*event)) {
      inv.reject(kInvalidEventName);
      return true;
    }
    // A missing `payload` is sent as JSON null, and delivery happens before the emit call is
    // answered.
    deliver(*event, inv.args.value("payload", Json()));
    inv.resolve(nullptr);
  } else {
    return false;
  }
  return true;
}

// The window queries the page may make; the window is the caller's unless `label` names another.
bool AppState::answer_window_query(std::string_view command, const Invocation& inv) {
  using Query = Json (*)(const WindowInfo&);
  static const std::map<std::string_view, Query> queries = {
      {"title", [](const WindowInfo& w) { return Json(w.title); }},
      {"is_visible", [](const WindowInfo& w) { return Json(w.visible); }},
      {"is_focused", [](const WindowInfo& w) { return Json(w.focused); }},
      {"is_minimized", [](const WindowInfo& w) { return Json(w.minimized); }},
      {"is_maximized", [](const WindowInfo& w) { return Json(w.maximized); }},
      {"is_fullscreen", [](const WindowInfo& w) { return Json(w.fullscreen); }},
      {"is_decorated", [](const WindowInfo& w) { return Json(w.decorated); }},
      {"is_resizable", [](const WindowInfo& w) { return Json(w.resizable); }},
      {"scale_factor", [](const WindowInfo& w) { return Json(w.scale_factor); }},
      {"inner_size", [](const WindowInfo& w) { return Json{{"width", w.inner_width}, {"height", w.inner_height}}; }},
      {"outer_size", [](const WindowInfo& w) { return Json{{"width", w.outer_width}, {"height", w.outer_height}}; }},
      {"inner_position", [](const WindowInfo& w) { return Json{{"x", w.x}, {"y", w.y}}; }},
      {"outer_position", [](const WindowInfo& w) { return Json{{"x", w.x}, {"y", w.y}}; }},
  };
  auto query = queries.find(command);
  if (query == queries.end()) return false;
  std::string label = inv.window_label;
  // `label` is read only when present; a present but non-string label is refused rather than
  // ignored.
  if (inv.args.is_object() && inv.args.contains("label")) {
    auto named = inv.arg<std::string>("label");
    if (!named) {
      inv.reject(named.error());
      return true;
    }
    label = *named;
  }
  // An unknown label is answered with an error, and the query still counts as handled.
  auto info = backend.window_info(label);
  if (!info) {
    inv.reject("window not found: " + label);
    return true;
  }
  inv.resolve(query->second(*info));
  return true;
}

void AppState::deliver(std::string_view event, const Json& payload) {
  backend.emitted(event, payload);
  // Because the loop iterates a copy, listeners added during delivery miss this event and removed
  // ones still get it.
  const auto listeners = page_listeners;  // a delivery may change the table
  for (const auto& l : listeners) {
    if (l.event != event) continue;
    backend.deliver_event(l.label, l.handler, Json{{"event", l.event}, {"id", l.id}, {"payload", payload}});
  }
}

void AppState::window_event(std::string_view label, WindowEvent& event) {
  Window window(self.lock(), std::string(label));
  for (auto& listener : window_listeners) listener(window, event);
  // Every listener runs before the close; the window is destroyed only when none of them prevented
  // it.
  if (event.kind() == WindowEventKind::CloseRequested && !event.close_prevented()) {
    backend.destroy_window(label);
  }
}

void AppState::tray_menu_event(const TrayMenuEvent& event) {
  App handle = app();
  for (auto& tray : trays) {
    if (tray.on_menu_event) tray.on_menu_event(handle, event);
  }
}

void AppState::tray_icon_event(const TrayIconEvent& event) {
  App handle = app();
  for (auto& tray : trays) {
    // Icon events go only to the tray with a matching id, whereas menu events above go to every
    // tray that has a menu handler.
    if (tray.id == event.id && tray.on_icon_event) tray.on_icon_event(handle, event);
  }
}

void AppState::hot_key_event(const HotKey& key, KeyState state) {
  if (auto* shortcuts = app().service<GlobalShortcut>()) shortcuts->deliver(key, state);
}

void AppState::second_launch(std::vector<std::string> arguments, std::string cwd) {
  App handle = app();
  // Deep links and the single-instance notice run on the runtime, not in the backend callback.
  // Deep links come first because notify takes the arguments by move.
  runtime.spawn([handle, arguments = std::move(arguments), cwd = std::move(cwd)]() mutable {
    if (auto* links = handle.service<DeepLink>()) links->deliver_links(arguments);
    if (auto* instance = handle.service<SingleInstance>()) instance->notify(handle, std::move(arguments), std::move(cwd));
  });
}

// The old document's callbacks are gone; its handler ids may name other callbacks of the new one.
void AppState::page_loaded(std::string_view label) {
  std::erase_if(page_listeners, [&](const PageListener& l) { return l.label == label; });
}

// ---- App ----

App::App(std::shared_ptr<AppState> state) : state_(std::move(state)) {}

std::optional<Window> App::window(std::string_view label) const {
  // Null when the backend has no window of that label; the handle holds only the label.
  if (!state_->backend.has_window(label)) return std::nullopt;
  return Window(state_, std::string(label));
}

std::optional<Webview> App::webview(std::string_view label) const {
  if (!state_->backend.has_window(label)) return std::nullopt;
  return Webview(state_, std::string(label));
}

void App::emit(std::string_view event, Json payload) const {
  // Copies the event name and payload into the task, so it can run later on the main thread, where
  // page_listeners may be touched.
  on_main([state = state_, event = std::string(event), payload = std::move(payload)] {
    state->deliver(event, payload);
  });
}

void App::exit(int status) const {
  on_main([state = state_, status] { state->backend.quit(status); });
}

const Context& App::context() const { return state_->context_; }
Runtime& App::runtime() const { return state_->runtime; }
Backend& App::backend() const { return state_->backend; }
bool App::on_main_thread() const { return state_->backend.on_main_thread(); }

// Runs the task inline on the main thread, else posts it, so callers cannot count on it having run
// on return.
void App::on_main(std::function<void()> task) const {
  if (state_->backend.on_main_thread()) {
    task();
  } else {
    state_->backend.post(std::move(task));
  }
}

std::vector<Service*> App::services() const {
  std::vector<Service*> list;
  for (auto& s : state_->services) list.push_back(s.get());
  return list;
}

// ---- Window and Webview ----

namespace {
// Off the main thread the op is posted and success is reported at once; the caller never sees the
// result of the posted apply.
Result<void> apply(const std::shared_ptr<AppState>& state, const std::string& label, WindowOp op) {
  if (state->backend.on_main_thread()) return state->backend.apply(label, op);
  state->backend.post([state, label, op] { (void)state->backend.apply(label, op); });
  return {};
}
}  // namespace

Window::Window(std::shared_ptr<AppState> app, std::string label) : app_(std::move(app)), label_(std::move(label)) {}
Result<void> Window::show() const { return apply(app_, label_, WindowOp::Show); }
Result<void> Window::hide() const { return apply(app_, label_, WindowOp::Hide); }
Result<void> Window::unminimize() const { return apply(app_, label_, WindowOp::Unminimize); }
Result<void> Window::set_focus() const { return apply(app_, label_, WindowOp::SetFocus); }

// Every window of this shell holds exactly one web view, under the window's own label.
std::vector<std::string> Window::webview_labels() const {
  if (!app_->backend.has_window(label_)) return {};
  return {label_};
}

Webview::Webview(std::shared_ptr<AppState> app, std::string label) : app_(std::move(app)), label_(std::move(label)) {}
Window Webview::window() const { return Window(app_, label_); }

}  // namespace shell
