// The reference: a bare WebKitGTK window that loads the same embedded index.html from the same
// scheme, with nothing else (no bridge, no tray, no hot key, no single-instance guard).

#include <gtk/gtk.h>
#include <libsoup/soup.h>
#include <webkit2/webkit2.h>

#include "bench/startup/marks.h"
#include "config/assets/embedded_assets.h"
#include "shell/assets.h"
#include "shell/origin.h"

namespace {

// Answers each request on the app scheme by running shell::serve over the asset provider passed as
// `data`, then copying status, body and content type into a WebKit response.
void serve_scheme(WebKitURISchemeRequest* request, gpointer data) {
  const auto& assets = *static_cast<const shell::AssetProvider*>(data);
  const shell::AssetResponse served = shell::serve(webkit_uri_scheme_request_get_uri(request), assets, shell::kAppOrigin);
  // g_bytes_new copies the body, so the stream stays valid after `served` is destroyed; the three
  // unrefs below drop only this function's own references.
  GBytes* body = g_bytes_new(served.body.data(), served.body.size());
  GInputStream* stream = g_memory_input_stream_new_from_bytes(body);
  WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, static_cast<gint64>(served.body.size()));
  webkit_uri_scheme_response_set_status(response, static_cast<guint>(served.status), nullptr);
  // The content type is set only when the served response carries that header.
  if (auto type = served.header("Content-Type")) webkit_uri_scheme_response_set_content_type(response, std::string(*type).c_str());
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(stream);
  g_bytes_unref(body);
}

}  // namespace

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  auto assets = quillory_app::embedded_assets();
  WebKitWebContext* context = webkit_web_context_get_default();
  const std::string scheme(shell::kAppScheme);
  // The handler reads `assets` through this raw pointer with no destroy notify, so the provider
  // must outlive the main loop, as it does here in main's scope.
  webkit_web_context_register_uri_scheme(context, scheme.c_str(), serve_scheme, assets.get(), nullptr);
  webkit_security_manager_register_uri_scheme_as_secure(webkit_web_context_get_security_manager(context), scheme.c_str());

  WebKitUserContentManager* content = webkit_user_content_manager_new();
  // Injected at document start in the top frame, so the script's load listener is in place before
  // the load event fires.
  WebKitUserScript* mark = webkit_user_script_new(bench::kFirstRenderScript, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                  WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(content, mark);
  webkit_user_script_unref(mark);
  auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager", content, nullptr));
  // The mark is written with console.log; this sends console messages to standard output, where
  // marks.h expects them.
  webkit_settings_set_enable_write_console_messages_to_stdout(webkit_web_view_get_settings(view), TRUE);

  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 800, 600);
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  // Loads the root of the app origin; which page that is, is decided by shell::serve.
  webkit_web_view_load_uri(view, (std::string(shell::kAppOrigin) + "/").c_str());
  gtk_widget_show_all(window);
  // Runs until the window is destroyed, whose handler quits the loop.
  gtk_main();
  return 0;
}
