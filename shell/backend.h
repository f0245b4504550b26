#pragma once
// What differs per desktop: the event loop, windows and their web views, the tray, dialogs, hot
// keys and the single-instance transport. The core calls a Backend; the backend reports what
// happens on the desktop through its Host.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/context.h"
#include "shell/hot_key.h"
#include "shell/invocation.h"
#include "shell/json.h"
#include "shell/result.h"
#include "shell/tray.h"
#include "shell/window.h"

namespace shell {

enum class WindowOp { Show, Hide, Unminimize, SetFocus };

// What the page may ask about a window. Sizes and positions are physical pixels.
struct WindowInfo {
  std::string title;
  bool visible = false;
  bool focused = false;
  bool minimized = false;
  bool maximized = false;
  bool fullscreen = false;
  bool decorated = true;
  bool resizable = true;
  double scale_factor = 1;
  double inner_width = 0, inner_height = 0;
  double outer_width = 0, outer_height = 0;
  double x = 0, y = 0;
};

// The core's side, called by the backend on the main thread (second launches: on any thread).
class Host {
 public:
  virtual ~Host() = default;
  // A command from the page of web view `invocation.window_label`.
  virtual void invoke(Invocation invocation) = 0;
  virtual void window_event(std::string_view label, WindowEvent& event) = 0;
  virtual void tray_menu_event(const TrayMenuEvent& event) = 0;
  virtual void tray_icon_event(const TrayIconEvent& event) = 0;
  virtual void hot_key_event(const HotKey& key, KeyState state) = 0;
  virtual void second_launch(std::vector<std::string> arguments, std::string cwd) = 0;
  // A new document took the place of the old one in web view `label` (a load or reload reached
  // the page): what the old document registered went with it.
  virtual void page_loaded(std::string_view label) = 0;
  virtual const Context& context() const = 0;
};

enum class InstanceRole { Primary, HandedOver };

class Backend {
 public:
  virtual ~Backend() = default;

  // Creates the event loop on the calling thread, which becomes the main thread.
  virtual Result<void> init(Host& host) = 0;
  virtual Result<void> install_default_menu(const PackageInfo& package) = 0;
  // Runs `on_ready` once the loop is ready, then the loop until quit(); gives the exit status.
  virtual int run_loop(std::function<void()> on_ready) = 0;
  virtual void post(std::function<void()> task) = 0;
  virtual bool on_main_thread() const = 0;
  virtual void quit(int status) = 0;

  // The arguments of this launch (without the program name) and its working directory.
  virtual std::vector<std::string> launch_arguments() const = 0;
  virtual std::string working_directory() const = 0;
  // Becomes the running instance, or hands this launch to the running one.
  virtual Result<InstanceRole> acquire_single_instance(std::string_view identifier,
                                                       const std::vector<std::string>& arguments,
                                                       const std::string& cwd) = 0;

  virtual Result<void> create_window(const WindowConfig& config) = 0;
  virtual bool has_window(std::string_view label) const = 0;
  virtual Result<void> apply(std::string_view label, WindowOp op) = 0;
  virtual void destroy_window(std::string_view label) = 0;
  // The window's current state for page queries; nothing when there is no such window.
  virtual std::optional<WindowInfo> window_info(std::string_view label) const = 0;
  // Delivers one event message to a page listener (callback id) of web view `label`.
  virtual void deliver_event(std::string_view label, std::uint32_t handler, const Json& message) = 0;
  // Told of every emission, listened to or not; a backend may record it.
  virtual void emitted(std::string_view event, const Json& payload) { (void)event, (void)payload; }

  virtual Result<void> create_tray(const TrayIconSpec& spec) = 0;
  virtual void show_message_dialog(std::string_view title, std::string_view text) = 0;
  virtual Result<void> register_hot_key(const HotKey& key) = 0;
};

}  // namespace shell
