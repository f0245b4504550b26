#pragma once
// The desktop backend's private parts. Only shell/gtk/ sources include this header.

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <atomic>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "shell/gtk/glib_ptr.h"
#include "shell/gtk/gtk_backend.h"
#include "shell/gtk/page_restarts.h"
#include "shell/single_instance/single_instance.h"

namespace shell::gtk {

class GtkBackend;

struct DesktopWindow {
  DesktopWindow() = default;
  DesktopWindow(const DesktopWindow&) = delete;
  DesktopWindow& operator=(const DesktopWindow&) = delete;
  ~DesktopWindow() {
    if (reload_source != 0) g_source_remove(reload_source);
  }

  GtkBackend* backend = nullptr;
  std::string label;
  GtkWidget* window = nullptr;
  // The window's one child: the web view, or in its place the notice that its page is lost.
  GtkWidget* content = nullptr;
  WebKitWebView* view = nullptr;
  PageRestarts restarts;
  guint reload_source = 0;  // the pending load of the page after its web process ended
  bool minimized = false;
  int x = 0, y = 0, width = 0, height = 0;  // last configure
  // Where the window stood when it was hidden: a window manager places a window that is mapped
  // again anew, so showing it puts it back there.
  std::optional<GdkPoint> hidden_at;
};

struct HotKeyGrab {
  HotKey key;
  int keycode = 0;
  unsigned modifiers = 0;
  bool pressed = false;
};

class GtkBackend final : public Backend {
 public:
  GtkBackend(int argc, char** argv, Options options);
  ~GtkBackend() override;

  Result<void> init(Host& host) override;
  Result<void> install_default_menu(const PackageInfo& package) override;
  int run_loop(std::function<void()> on_ready) override;
  void post(std::function<void()> task) override;
  bool on_main_thread() const override;
  void quit(int status) override;

  std::vector<std::string> launch_arguments() const override { return arguments_; }
  std::string working_directory() const override;
  Result<InstanceRole> acquire_single_instance(std::string_view identifier, const std::vector<std::string>& arguments,
                                               const std::string& cwd) override;

  Result<void> create_window(const WindowConfig& config) override;
  bool has_window(std::string_view label) const override;
  Result<void> apply(std::string_view label, WindowOp op) override;
  void destroy_window(std::string_view label) override;
  std::optional<WindowInfo> window_info(std::string_view label) const override;
  void deliver_event(std::string_view label, std::uint32_t handler, const Json& message) override;

  Result<void> create_tray(const TrayIconSpec& spec) override;
  void show_message_dialog(std::string_view title, std::string_view text) override;
  Result<void> register_hot_key(const HotKey& key) override;

  // ---- for the signal handlers of this folder ----
  Host& host() { return *host_; }
  const Options& options() const { return options_; }
  DesktopWindow* window_of_view(WebKitWebView* view);
  void forget_window(const std::string& label);
  void hot_key_x_event(void* xevent);

 private:
  void drain_posted();
  Result<WebKitWebContext*> web_context();

  std::vector<std::string> arguments_;
  Options options_;
  Host* host_ = nullptr;
  std::thread::id main_thread_;
  std::optional<int> exit_status_;
  bool loop_running_ = false;

  std::mutex posted_lock_;  // guards posted_ and drain_scheduled_
  std::deque<std::function<void()>> posted_;
  bool drain_scheduled_ = false;

  // Window handles are touched on the main thread only; the label set answers has_window anywhere.
  std::map<std::string, std::unique_ptr<DesktopWindow>, std::less<>> windows_;
  mutable std::mutex labels_lock_;
  std::set<std::string, std::less<>> labels_;

  GObjectPtr<WebKitWebContext> context_;
  // Declared after the web context, so that the icons go before it.
  std::vector<GObjectPtr<GtkStatusIcon>> trays_;
  std::vector<std::unique_ptr<HotKeyGrab>> grabs_;
  bool filter_installed_ = false;
  std::unique_ptr<single_instance::InstanceListener> instance_;
};

// A pixbuf holding a copy of width x height RGBA pixels (window and tray icons).
GObjectPtr<GdkPixbuf> pixbuf_of(const Image& image);

// Builders of the parts, one per source file.
Result<GObjectPtr<WebKitWebContext>> make_web_context(GtkBackend& backend);
WebKitWebView* make_web_view(GtkBackend& backend, WebKitWebContext* context);
// The window's content: its web view, and room for the notice that takes its place.
GtkWidget* make_window_content(WebKitWebView* view);
GObjectPtr<GtkStatusIcon> make_status_icon(GtkBackend& backend, const TrayIconSpec& spec, std::string& error);

}  // namespace shell::gtk
