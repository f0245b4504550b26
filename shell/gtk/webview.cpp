// Web views: the shell's own scheme, the persistent data directory, the page-side scripts and the
// command bridge.

#include <glib.h>
#include <libsoup/soup.h>

#include <chrono>
#include <iostream>

#include "shell/bridge/wire.h"
#include "shell/gtk/desktop.h"
#include "shell/gtk/page_scripts.h"
#include "shell/assets.h"
#include "shell/origin.h"
#include "shell/user_dirs.h"

namespace shell::gtk {
namespace {

// ---- the own scheme ----

void on_scheme_request(WebKitURISchemeRequest* request, gpointer data) {
  auto* backend = static_cast<GtkBackend*>(data);
  const AssetProvider& assets = *backend->host().context().assets;
  const AssetResponse served = serve(webkit_uri_scheme_request_get_uri(request), assets, kAppOrigin);

  const GBytesPtr body(g_bytes_new(served.body.data(), served.body.size()));
  const GObjectPtr<GInputStream> stream(g_memory_input_stream_new_from_bytes(body.get()));
  const GObjectPtr<WebKitURISchemeResponse> owned_response(
      webkit_uri_scheme_response_new(stream.get(), static_cast<gint64>(served.body.size())));
  WebKitURISchemeResponse* response = owned_response.get();
  webkit_uri_scheme_response_set_status(response, static_cast<guint>(served.status), nullptr);
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  for (const auto& [name, value] : served.headers) {
    if (g_ascii_strcasecmp(name.c_str(), "Content-Type") == 0) {
      webkit_uri_scheme_response_set_content_type(response, value.c_str());
    }
    soup_message_headers_append(headers, name.c_str(), value.c_str());
  }
  webkit_uri_scheme_response_set_http_headers(response, headers);  // takes the headers
  webkit_uri_scheme_request_finish_with_response(request, response);
}

// The locale's languages as web language tags ("de_CH.UTF-8" -> "de-CH"); English for "C".
GStrvPtr preferred_languages() {
  GPtrArray* tags = g_ptr_array_new();
  for (const gchar* const* name = g_get_language_names(); *name != nullptr; ++name) {
    const std::string locale(*name);
    if (locale == "C" || locale == "POSIX" || locale.find_first_of(".@") != std::string::npos) continue;
    std::string tag = locale;
    for (char& c : tag) c = c == '_' ? '-' : c;
    g_ptr_array_add(tags, g_strdup(tag.c_str()));
  }
  if (tags->len == 0) g_ptr_array_add(tags, g_strdup("en-US"));
  g_ptr_array_add(tags, nullptr);
  return GStrvPtr(reinterpret_cast<GStrv>(g_ptr_array_free(tags, FALSE)));
}

// ---- navigation ----

gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer) {
  if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    return FALSE;
  }
  WebKitNavigationAction* action =
      webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  // This shell opens no further windows, and every frame stays on the own pages: the decision
  // does not tell the top frame from others, and a top frame sent to "about:blank" or
  // "about:srcdoc" would leave the window blank for good. The page has no frames of its own.
  if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION || uri == nullptr || !bridge::own_origin(uri)) {
    webkit_policy_decision_ignore(decision);
    return TRUE;
  }
  return FALSE;
}

GtkWidget* on_create(WebKitWebView*, WebKitNavigationAction*, gpointer) { return nullptr; }

// ---- the page's life ----

GtkBackend* backend_of(WebKitWebView* view) {
  return static_cast<GtkBackend*>(g_object_get_data(G_OBJECT(view), "quillory-backend"));
}

void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer) {
  if (event != WEBKIT_LOAD_COMMITTED) return;
  GtkBackend* backend = backend_of(view);
  DesktopWindow* window = backend->window_of_view(view);
  if (window == nullptr) return;
  window->restarts.loaded(PageRestarts::Clock::now());
  backend->host().page_loaded(window->label);
}

const char* termination_reason(WebKitWebProcessTerminationReason reason) {
  switch (reason) {
    case WEBKIT_WEB_PROCESS_CRASHED: return "it crashed";
    case WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT: return "it exceeded its memory limit";
    case WEBKIT_WEB_PROCESS_TERMINATED_BY_API: return "it was terminated";
  }
  return "of an unknown reason";
}

constexpr const char* kPageLost =
    "This window stopped working several times in a row, so it is not started again.\n"
    "Please quit the app and open it again.";

// Shown by GTK itself: a page would need a web process again.
void show_page_lost(DesktopWindow& window) {
  GtkWidget* notice = gtk_label_new(kPageLost);
  gtk_label_set_justify(GTK_LABEL(notice), GTK_JUSTIFY_CENTER);
  gtk_label_set_line_wrap(GTK_LABEL(notice), TRUE);
  gtk_widget_show(notice);
  gtk_stack_add_named(GTK_STACK(window.content), notice, "page-lost");
  gtk_stack_set_visible_child(GTK_STACK(window.content), notice);
}

gboolean reload_page(gpointer data) {
  auto* window = static_cast<DesktopWindow*>(data);
  window->reload_source = 0;
  webkit_web_view_reload(window->view);
  return G_SOURCE_REMOVE;
}

// Without its web process the window would stay blank for good: the page is loaded afresh after
// a while, or, when it keeps ending, a notice takes its place.
void on_web_process_terminated(WebKitWebView* view, WebKitWebProcessTerminationReason reason, gpointer) {
  DesktopWindow* window = backend_of(view)->window_of_view(view);
  if (window == nullptr) return;
  const auto delay = window->restarts.ended(PageRestarts::Clock::now());
  std::cerr << "the web process of window " << window->label << " ended (" << termination_reason(reason) << "); ";
  if (!delay) {
    std::cerr << "it ended too often in a row, so its page is not loaded again and a notice takes its place"
              << std::endl;
    show_page_lost(*window);
    return;
  }
  const auto milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(*delay).count();
  std::cerr << "reloading its page in " << milliseconds << " ms" << std::endl;
  if (window->reload_source != 0) g_source_remove(window->reload_source);
  window->reload_source = g_timeout_add(static_cast<guint>(milliseconds), reload_page, window);
}

// ---- the command bridge ----

// One pending answer. It answers exactly once: with the command's value, or with an error when
// the invocation is dropped unanswered.
class PendingReply {
 public:
  PendingReply(GtkBackend& backend, JSCContext* context, WebKitScriptMessageReply* reply, std::uint64_t id)
      : backend_(backend), context_(JSC_CONTEXT(g_object_ref(context))), reply_(webkit_script_message_reply_ref(reply)),
        id_(id) {}
  ~PendingReply() { answer(false, "the command ended without an answer"); }

  // May be called on any thread; the reply is made on the main thread.
  void answer(bool ok, Json value) {
    if (answered_.exchange(true)) return;
    JSCContext* context = context_;
    WebKitScriptMessageReply* reply = reply_;
    std::string text = bridge::reply(id_, ok, value);
    // The task owns the two references from here on; it has to stay copyable, so they are
    // given back by hand once the answer is made.
    auto send = [context, reply, text = std::move(text)] {
      const GObjectPtr<JSCValue> result(jsc_value_new_string(context, text.c_str()));
      webkit_script_message_reply_return_value(reply, result.get());
      webkit_script_message_reply_unref(reply);
      g_object_unref(context);
    };
    if (backend_.on_main_thread()) {
      send();
    } else {
      backend_.post(std::move(send));
    }
  }

 private:
  GtkBackend& backend_;
  JSCContext* context_;
  WebKitScriptMessageReply* reply_;
  std::uint64_t id_;
  std::atomic<bool> answered_{false};
};

void answer_now(JSCValue* message, WebKitScriptMessageReply* reply, std::optional<std::uint64_t> id,
                const std::string& error) {
  const GObjectPtr<JSCValue> result(
      jsc_value_new_string(jsc_value_get_context(message), bridge::reply(id, false, error).c_str()));
  webkit_script_message_reply_return_value(reply, result.get());
}

gboolean on_bridge_message(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply,
                           gpointer data) {
  auto* view = static_cast<WebKitWebView*>(data);
  GtkBackend* backend = backend_of(view);
  DesktopWindow* window = backend->window_of_view(view);
  const char* uri = webkit_web_view_get_uri(view);
  const auto origin = uri != nullptr ? bridge::own_origin(uri) : std::nullopt;
  if (window == nullptr || !origin) {
    answer_now(message, reply, std::nullopt, "the command bridge serves only the shell's own pages");
    return TRUE;
  }
  if (!jsc_value_is_string(message)) {
    answer_now(message, reply, std::nullopt, "bridge message must be a string");
    return TRUE;
  }
  const std::string text(GCharPtr(jsc_value_to_string(message)).get());
  auto request = bridge::parse_request(text);
  if (!request) {
    answer_now(message, reply, bridge::call_id(text), request.error().message);
    return TRUE;
  }
  auto pending =
      std::make_shared<PendingReply>(*backend, jsc_value_get_context(message), reply, request->call_id);
  Responder responder([pending](bool ok, Json value) { pending->answer(ok, std::move(value)); });
  backend->host().invoke(Invocation{std::move(request->command), std::move(request->args), window->label, *origin,
                                    std::move(responder)});
  return TRUE;
}

void add_script(WebKitUserContentManager* content, const char* source, WebKitUserContentInjectedFrames frames,
                const char* world) {
  static const std::string own_pattern = std::string(kAppOrigin) + "/*";
  static const gchar* const own_pages[] = {own_pattern.c_str(), nullptr};
  const gchar* const* allow = frames == WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES ? nullptr : own_pages;
  const GOwned<WebKitUserScript, webkit_user_script_unref> script(
      world == nullptr
          ? webkit_user_script_new(source, frames, WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allow, nullptr)
          : webkit_user_script_new_for_world(source, frames, WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, world, allow,
                                             nullptr));
  webkit_user_content_manager_add_script(content, script.get());
}

}  // namespace

Result<GObjectPtr<WebKitWebContext>> make_web_context(GtkBackend& backend) {
  // Local storage (the session token, the language) lives here and must survive restarts.
  auto data_home = user_data_dir();
  if (!data_home) return data_home.error();
  auto cache_home = user_cache_dir();
  if (!cache_home) return cache_home.error();
  const std::string data_dir = (*data_home / "quillory" / "webview").string();
  const std::string cache_dir = (*cache_home / "quillory" / "webview").string();
  const GObjectPtr<WebKitWebsiteDataManager> data(webkit_website_data_manager_new(
      "base-data-directory", data_dir.c_str(), "base-cache-directory", cache_dir.c_str(), nullptr));
  GObjectPtr<WebKitWebContext> owned_context(webkit_web_context_new_with_website_data_manager(data.get()));
  WebKitWebContext* context = owned_context.get();

  const std::string scheme(kAppScheme);
  webkit_web_context_register_uri_scheme(context, scheme.c_str(), on_scheme_request, &backend, nullptr);
  // Secure and CORS-enabled so that module scripts, workers and fetch work; never "local", which
  // breaks module scripts.
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());

  webkit_web_context_set_preferred_languages(context, preferred_languages().get());
  return owned_context;
}

WebKitWebView* make_web_view(GtkBackend& backend, WebKitWebContext* context) {
  const GObjectPtr<WebKitUserContentManager> owned_content(webkit_user_content_manager_new());
  WebKitUserContentManager* content = owned_content.get();
  add_script(content, kPlatformScript.c_str(), WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES, nullptr);
  add_script(content, kRelayScript.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME, kBridgeWorld);
  add_script(content, kPageTransportScript.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME, nullptr);
  for (const auto& extra : backend.options().page_scripts) {
    add_script(content, extra.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME, nullptr);
  }
  // Only the isolated world can post to the handler: a frame of another origin never sees it.
  webkit_user_content_manager_register_script_message_handler_with_reply(content, kHandlerName,
                                                                         kBridgeWorld);

  auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager",
                                            content, nullptr));
  g_object_set_data(G_OBJECT(view), "quillory-backend", &backend);
  const std::string signal = std::string("script-message-with-reply-received::") + kHandlerName;
  g_signal_connect(content, signal.c_str(), G_CALLBACK(on_bridge_message), view);
  g_signal_connect(view, "decide-policy", G_CALLBACK(on_decide_policy), nullptr);
  g_signal_connect(view, "create", G_CALLBACK(on_create), nullptr);
  g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), nullptr);
  g_signal_connect(view, "web-process-terminated", G_CALLBACK(on_web_process_terminated), nullptr);

  if (backend.options().write_console_messages) {
    webkit_settings_set_enable_write_console_messages_to_stdout(webkit_web_view_get_settings(view), TRUE);
  }
  return view;
}

GtkWidget* make_window_content(WebKitWebView* view) {
  GtkWidget* content = gtk_stack_new();
  gtk_stack_add_named(GTK_STACK(content), GTK_WIDGET(view), "page");
  return content;
}

void GtkBackend::deliver_event(std::string_view label, std::uint32_t handler, const Json& message) {
  auto it = windows_.find(label);
  if (it == windows_.end()) return;
  WebKitWebView* view = it->second->view;
  const char* uri = webkit_web_view_get_uri(view);
  if (uri == nullptr || !bridge::own_origin(uri)) return;
  const std::string script = bridge::event_script(handler, message);
  // Calls are carried to the page in the order made, so events arrive in the order emitted.
  webkit_web_view_evaluate_javascript(view, script.c_str(), static_cast<gssize>(script.size()), nullptr, nullptr,
                                      nullptr, nullptr, nullptr);
}

}  // namespace shell::gtk
