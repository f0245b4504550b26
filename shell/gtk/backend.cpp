/*
 * Implements the desktop backend on GTK, X11 and WebKitGTK. Windows are kept by label, each with
 * its own DesktopWindow, and GTK signals on them become window events for the host. A second label
 * set under its own lock answers has_window. The backend runs the GTK main loop and a queue of
 * posted tasks drained on idle. It also handles the single-instance socket and message dialogs.
 */
#include "shell/gtk/desktop.h"

#include <gdk/gdkx.h>
#include <unistd.h>

#include <climits>
#include <cmath>
#include <filesystem>

#include "shell/origin.h"
#include "shell/user_dirs.h"

namespace shell::gtk {
namespace {

// Returning TRUE stops GTK's default handler from destroying the window.
gboolean on_delete(GtkWidget*, GdkEvent*, gpointer data) {
  auto* w = static_cast<DesktopWindow*>(data);
  WindowEvent event(WindowEventKind::CloseRequested);
  w->backend->host().window_event(w->label, event);
  return TRUE;  // the core destroys the window itself when the close was not prevented
}

// Label and backend are copied first because forget_window frees w; Destroyed is sent after the
// window has left both maps.
void on_destroy(GtkWidget*, gpointer data) {
  auto* w = static_cast<DesktopWindow*>(data);
  const std::string label = w->label;
  GtkBackend* backend = w->backend;
  backend->forget_window(label);  // frees w
  WindowEvent event(WindowEventKind::Destroyed);
  backend->host().window_event(label, event);
}

// Returning FALSE lets GTK's own focus handling run as well.
gboolean on_focus(GtkWidget*, GdkEventFocus* focus, gpointer data) {
  auto* w = static_cast<DesktopWindow*>(data);
  WindowEvent event(focus->in ? WindowEventKind::Focused : WindowEventKind::Blurred);
  w->backend->host().window_event(w->label, event);
  return FALSE;
}

// Compares against the last geometry stored. A change to both reports Moved and then Resized, and
// a repeat of the same geometry reports nothing.
gboolean on_configure(GtkWidget*, GdkEventConfigure* configure, gpointer data) {
  auto* w = static_cast<DesktopWindow*>(data);
  const bool moved = configure->x != w->x || configure->y != w->y;
  const bool resized = configure->width != w->width || configure->height != w->height;
  w->x = configure->x, w->y = configure->y, w->width = configure->width, w->height = configure->height;
  if (moved) {
    WindowEvent event(WindowEventKind::Moved);
    w->backend->host().window_event(w->label, event);
  }
  if (resized) {
    WindowEvent event(WindowEventKind::Resized);
    w->backend->host().window_event(w->label, event);
  }
  return FALSE;
}

// Keeps the iconified state that apply's SetFocus and window_info read.
gboolean on_window_state(GtkWidget*, GdkEventWindowState* state, gpointer data) {
  static_cast<DesktopWindow*>(data)->minimized = (state->new_window_state & GDK_WINDOW_STATE_ICONIFIED) != 0;
  return FALSE;
}

// The address of the window's page: the origin itself for the embedded "index.html".
std::string page_address(const WindowConfig& config) {
  // "index.html" gives the origin followed by "/", and "about.html" gives the origin followed by
  // "/about.html".
  if (config.url == "index.html") return std::string(kAppOrigin) + "/";
  return std::string(kAppOrigin) + "/" + config.url;
}

// Presenting uses the X server's time; a window that is not realised or not on X11 falls back to
// GDK_CURRENT_TIME.
guint32 server_time(GtkWidget* window) {
  GdkWindow* gdk_window = gtk_widget_get_window(window);
  if (gdk_window == nullptr || !GDK_IS_X11_WINDOW(gdk_window)) return GDK_CURRENT_TIME;
  return gdk_x11_get_server_time(gdk_window);
}

// Without a session bus, GLib starts one through dbus-launch the first time GTK or WebKit asks
// for it, and that bus outlives the program. Nothing here needs a session bus, so where there is
// none (no address, no per-user bus socket) the libraries and the web processes are told so.
void keep_from_starting_a_session_bus() {
  // An empty address counts as none.
  const char* address = g_getenv("DBUS_SESSION_BUS_ADDRESS");
  if (address != nullptr && *address != '\0') return;
  if (auto runtime = user_runtime_dir()) {
    std::error_code ignored;
    // A bus socket at the runtime folder's "bus" counts as a session bus, so nothing is changed.
    if (std::filesystem::exists(*runtime / "bus", ignored)) return;
  }
  g_setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", TRUE);
}

}  // namespace

// Pixels are RGBA with alpha and 8 bits per channel, packed with a row stride of width*4: a 16x16
// image needs 1024 bytes with 64 per row.
GObjectPtr<GdkPixbuf> pixbuf_of(const Image& image) {
  // The caller's pixels may not outlive the pixbuf; it copies them so it can own its data.
  const GBytesPtr bytes(g_bytes_new(image.rgba.data(), image.rgba.size()));
  return GObjectPtr<GdkPixbuf>(gdk_pixbuf_new_from_bytes(bytes.get(), GDK_COLORSPACE_RGB, TRUE, 8,
                                                         static_cast<int>(image.width), static_cast<int>(image.height),
                                                         static_cast<int>(image.width) * 4));
}

std::unique_ptr<Backend> make_backend(int argc, char** argv, Options options) {
  return std::make_unique<GtkBackend>(argc, argv, std::move(options));
}

GtkBackend::GtkBackend(int argc, char** argv, Options options) : options_(std::move(options)) {
  // argv[0] is skipped, so only the real arguments are kept.
  for (int i = 1; i < argc; ++i) arguments_.emplace_back(argv[i]);
  keep_from_starting_a_session_bus();  // here, before the program starts any thread
}

// Handlers are disconnected so that no GTK signal reaches a DesktopWindow or this backend after
// they are gone.
GtkBackend::~GtkBackend() {
  if (instance_) instance_->stop();
  for (auto& [label, w] : windows_) g_signal_handlers_disconnect_by_data(w->window, w.get());
}

Result<void> GtkBackend::init(Host& host) {
  host_ = &host;
  // on_main_thread answers true only for the thread that called init.
  main_thread_ = std::this_thread::get_id();
  // The global shortcut and the tray need X11; the Wayland backend has neither.
  gdk_set_allowed_backends("x11");
  if (!gtk_init_check(nullptr, nullptr)) return fail("cannot open the display: GTK could not be initialised");
  return {};
}

// WebKitGTK binds copy, cut, paste, select all and undo in the page itself, and this desktop shows
// no application menu bar, so there is nothing to install.
Result<void> GtkBackend::install_default_menu(const PackageInfo&) { return {}; }

// on_ready runs once, at high idle priority, after the loop starts. The heap copy is freed by the
// destroy notify.
int GtkBackend::run_loop(std::function<void()> on_ready) {
  auto* ready = new std::function<void()>(std::move(on_ready));
  g_idle_add_full(
      G_PRIORITY_HIGH_IDLE,
      [](gpointer data) -> gboolean {
        (*static_cast<std::function<void()>*>(data))();
        return G_SOURCE_REMOVE;
      },
      ready, [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
  // A quit that came earlier skips the loop, and its status is returned at once.
  if (!exit_status_) {
    loop_running_ = true;
    gtk_main();
    loop_running_ = false;
  }
  // Without any quit, the status is 0.
  return exit_status_.value_or(0);
}

void GtkBackend::post(std::function<void()> task) {
  {
    std::lock_guard lock(posted_lock_);
    posted_.push_back(std::move(task));
    // Only the first post since the last drain schedules an idle source; later posts just join the
    // queue.
    if (drain_scheduled_) return;
    drain_scheduled_ = true;
  }
  // Always a fresh idle source, also from the main thread: the task runs later, never inside the
  // caller (g_main_context_invoke would run it at once there).
  g_idle_add_full(
      G_PRIORITY_DEFAULT,
      [](gpointer data) -> gboolean {
        static_cast<GtkBackend*>(data)->drain_posted();
        return G_SOURCE_REMOVE;
      },
      this, nullptr);
}

// Runs the posted tasks in the order posted; tasks posted meanwhile join this drain.
void GtkBackend::drain_posted() {
  for (;;) {
    std::function<void()> task;
    {
      std::lock_guard lock(posted_lock_);
      // drain_scheduled_ is cleared under the same lock as the empty check, so a post arriving
      // afterwards schedules a new source and no task is left waiting.
      if (posted_.empty()) {
        drain_scheduled_ = false;
        return;
      }
      task = std::move(posted_.front());
      posted_.pop_front();
    }
    // Tasks run outside the lock, so they may post more tasks.
    task();
  }
}

bool GtkBackend::on_main_thread() const { return std::this_thread::get_id() == main_thread_; }

void GtkBackend::quit(int status) {
  // The first status wins, and later quits are ignored.
  if (exit_status_) return;
  exit_status_ = status;
  if (loop_running_) gtk_main_quit();
}

std::string GtkBackend::working_directory() const {
  char buffer[PATH_MAX];
  // When getcwd fails, for example on a removed folder or an over-long path, "/" is used.
  return ::getcwd(buffer, sizeof buffer) != nullptr ? std::string(buffer) : std::string("/");
}

Result<InstanceRole> GtkBackend::acquire_single_instance(std::string_view identifier,
                                                         const std::vector<std::string>& arguments,
                                                         const std::string& cwd) {
  auto dir = single_instance::instance_directory();
  if (!dir) return dir.error();
  // The socket is named after the identifier, as "<identifier>.sock" in the instance folder.
  // Arguments from later launches go to the host through this callback.
  auto listener = single_instance::InstanceGuard::acquire(*dir / (std::string(identifier) + ".sock"), arguments, cwd,
                                         [this](std::vector<std::string> args, std::string from) {
                                           host_->second_launch(std::move(args), std::move(from));
                                         });
  if (!listener) return listener.error();
  // An empty guard means another instance already holds the socket and took this launch's
  // arguments.
  if (!*listener) return InstanceRole::HandedOver;
  instance_ = std::move(*listener);
  return InstanceRole::Primary;
}

// ---- windows ----

Result<WebKitWebContext*> GtkBackend::web_context() {
  // One web context is made on first use and shared by every window after that.
  if (!context_) {
    auto made = make_web_context(*this);
    if (!made) return made.error();
    context_ = std::move(*made);
  }
  return context_.get();
}

Result<void> GtkBackend::create_window(const WindowConfig& config) {
  // A duplicate label is refused before any widget is made.
  if (windows_.contains(config.label)) return fail("a window labelled " + config.label + " already exists");
  auto context = web_context();
  if (!context) return context.error();
  auto w = std::make_unique<DesktopWindow>();
  w->backend = this;
  w->label = config.label;
  w->window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  GtkWindow* window = GTK_WINDOW(w->window);
  gtk_window_set_title(window, config.title.c_str());
  // Sizes are rounded to whole pixels, so 800.6 becomes 801.
  gtk_window_set_default_size(window, static_cast<int>(std::lround(config.width)),
                              static_cast<int>(std::lround(config.height)));
  gtk_window_set_resizable(window, config.resizable);
  gtk_window_set_decorated(window, config.decorations);
  gtk_window_set_accept_focus(window, config.focusable);
  gtk_window_set_focus_on_map(window, config.focus);
  gtk_window_set_skip_taskbar_hint(window, config.skip_taskbar);
  gtk_window_set_keep_above(window, config.always_on_top);
  gtk_window_set_keep_below(window, config.always_on_bottom);
  if (config.center) gtk_window_set_position(window, GTK_WIN_POS_CENTER);
  // A position is applied only when both x and y are given.
  if (config.x && config.y) gtk_window_move(window, static_cast<int>(*config.x), static_cast<int>(*config.y));
  if (const auto& icon = host_->context().default_window_icon) {
    gtk_window_set_icon(window, pixbuf_of(*icon).get());
  }

  w->view = make_web_view(*this, *context);
  w->content = make_window_content(w->view);
  gtk_container_add(GTK_CONTAINER(w->window), w->content);

  // The DesktopWindow stays at the same address after its unique_ptr moves into the map, so this
  // user data remains valid until forget_window.
  g_signal_connect(w->window, "delete-event", G_CALLBACK(on_delete), w.get());
  g_signal_connect(w->window, "destroy", G_CALLBACK(on_destroy), w.get());
  g_signal_connect(w->window, "focus-in-event", G_CALLBACK(on_focus), w.get());
  g_signal_connect(w->window, "focus-out-event", G_CALLBACK(on_focus), w.get());
  g_signal_connect(w->window, "configure-event", G_CALLBACK(on_configure), w.get());
  g_signal_connect(w->window, "window-state-event", G_CALLBACK(on_window_state), w.get());

  webkit_web_view_load_uri(w->view, page_address(config).c_str());
  DesktopWindow* created = w.get();
  windows_.emplace(config.label, std::move(w));
  {
    // The label becomes visible to has_window only after the window is in windows_.
    std::lock_guard lock(labels_lock_);
    labels_.insert(config.label);
  }
  if (config.visible) {
    gtk_widget_show_all(created->window);
    if (config.maximized) gtk_window_maximize(window);
    if (config.fullscreen) gtk_window_fullscreen(window);
  } else {
    // Showing the content now lets apply's plain gtk_widget_show reveal the whole window later.
    gtk_widget_show_all(created->content);
  }
  return {};
}

bool GtkBackend::has_window(std::string_view label) const {
  std::lock_guard lock(labels_lock_);
  return labels_.find(label) != labels_.end();
}

Result<void> GtkBackend::apply(std::string_view label, WindowOp op) {
  auto it = windows_.find(label);
  if (it == windows_.end()) return fail("window not found: " + std::string(label));
  DesktopWindow& w = *it->second;
  GtkWindow* window = GTK_WINDOW(w.window);
  switch (op) {
    case WindowOp::Show:
      // A window hidden by Hide goes back to the position it had then.
      if (w.hidden_at && !gtk_widget_get_visible(w.window)) gtk_window_move(window, w.hidden_at->x, w.hidden_at->y);
      w.hidden_at.reset();
      gtk_widget_show(w.window);
      break;
    case WindowOp::Hide:
      if (gtk_widget_get_visible(w.window)) {
        GdkPoint at;
        // Only a visible window's position is remembered; hiding an already hidden window keeps
        // the earlier point.
        gtk_window_get_position(window, &at.x, &at.y);
        w.hidden_at = at;
      }
      gtk_widget_hide(w.window);
      break;
    case WindowOp::Unminimize:
      gtk_window_deiconify(window);
      w.minimized = false;  // asked for now; the window-state event confirms it later
      break;
    case WindowOp::SetFocus:
      // Presenting a window also de-iconifies it; only the unminimise operation may do that.
      if (!w.minimized) gtk_window_present_with_time(window, server_time(w.window));
      break;
  }
  return {};
}

void GtkBackend::destroy_window(std::string_view label) {
  auto it = windows_.find(label);
  // An unknown label is ignored.
  if (it != windows_.end()) gtk_widget_destroy(it->second->window);  // "destroy" forgets it
}

void GtkBackend::forget_window(const std::string& label) {
  {
    std::lock_guard lock(labels_lock_);
    labels_.erase(label);
  }
  // This frees the DesktopWindow; on_destroy has already copied what it still needs.
  windows_.erase(label);
}

DesktopWindow* GtkBackend::window_of_view(WebKitWebView* view) {
  // Linear search; nullptr for a view that belongs to no window here.
  for (auto& [label, w] : windows_) {
    if (w->view == view) return w.get();
  }
  return nullptr;
}

std::optional<WindowInfo> GtkBackend::window_info(std::string_view label) const {
  auto it = windows_.find(label);
  if (it == windows_.end()) return std::nullopt;
  const DesktopWindow& w = *it->second;
  GtkWindow* window = GTK_WINDOW(w.window);
  WindowInfo info;
  info.title = gtk_window_get_title(window) ? gtk_window_get_title(window) : "";
  info.visible = gtk_widget_get_visible(w.window);
  info.focused = gtk_window_is_active(window);
  info.minimized = w.minimized;
  info.maximized = gtk_window_is_maximized(window);
  info.decorated = gtk_window_get_decorated(window);
  info.resizable = gtk_window_get_resizable(window);
  const int scale = gtk_widget_get_scale_factor(w.window);
  info.scale_factor = scale;
  int width = 0, height = 0, x = 0, y = 0;
  gtk_window_get_size(window, &width, &height);
  gtk_window_get_position(window, &x, &y);
  // GTK sizes are logical, so they are multiplied by the scale into device pixels: 800x600 at
  // scale 2 gives 1600x1200.
  info.inner_width = width * scale, info.inner_height = height * scale;
  // Outer size equals inner size until the window is realised and its frame, with decorations, can
  // be measured.
  info.outer_width = info.inner_width, info.outer_height = info.inner_height;
  if (GdkWindow* gdk_window = gtk_widget_get_window(w.window)) {
    GdkRectangle frame;
    gdk_window_get_frame_extents(gdk_window, &frame);
    info.outer_width = frame.width * scale, info.outer_height = frame.height * scale;
    // fullscreen is set only for a realised window.
    info.fullscreen = (gdk_window_get_state(gdk_window) & GDK_WINDOW_STATE_FULLSCREEN) != 0;
  }
  info.x = x * scale, info.y = y * scale;
  return info;
}

// ---- dialog ----

void GtkBackend::show_message_dialog(std::string_view title, std::string_view text) {
  const std::string message(text);
  GtkWidget* dialog =
      gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, GTK_MESSAGE_INFO, GTK_BUTTONS_OK, "%s", message.c_str());
  gtk_window_set_title(GTK_WINDOW(dialog), std::string(title).c_str());
  (void)gtk_dialog_run(GTK_DIALOG(dialog));
  // gtk_dialog_run blocks in a nested loop until OK is pressed, and only then is the dialog
  // destroyed.
  gtk_widget_destroy(dialog);
}

}  // namespace shell::gtk
