// The tray icon: a status icon (XEmbed) with its menu. Without a tray host the icon exists but is
// not embedded anywhere.

#include <cstring>

#include "shell/gtk/desktop.h"

// GtkStatusIcon is the XEmbed tray icon of GTK 3; its replacement needs a D-Bus tray host, which
// this desktop does not have.
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

namespace shell::gtk {
namespace {

// Per-icon state. It is allocated once per icon, handed to the icon as object data so that it is
// deleted when the icon goes, and passed as user data to every signal handler of the icon and its
// menu items.
struct Tray {
  GtkBackend* backend;
  std::string id;
  GObjectPtr<GtkWidget> menu;  // sunk: the tray holds its menu, which has no parent
  bool menu_on_left_click;
};

// GDK numbers the middle button 2 and the right button 3; button 1 and any further buttons are
// reported as Left.
MouseButton button_of(guint button) {
  switch (button) {
    case 2: return MouseButton::Middle;
    case 3: return MouseButton::Right;
    default: return MouseButton::Left;
  }
}

void report_click(GtkStatusIcon* icon, GdkEventButton* click, Tray& tray) {
  TrayIconEvent event;
  // The kind is DoubleClick only for GDK's synthesized double press; every other press or release
  // counts as a Click.
  event.kind = click->type == GDK_2BUTTON_PRESS ? TrayIconEvent::Kind::DoubleClick : TrayIconEvent::Kind::Click;
  event.id = tray.id;
  event.x = click->x_root;
  event.y = click->y_root;
  GdkRectangle area{};
  // Without a tray host the icon has no geometry, and the event keeps its default rect.
  if (gtk_status_icon_get_geometry(icon, nullptr, &area, nullptr)) {
    event.rect = {static_cast<double>(area.x), static_cast<double>(area.y), static_cast<double>(area.width),
                  static_cast<double>(area.height)};
  }
  event.button = button_of(click->button);
  event.state = click->type == GDK_BUTTON_RELEASE ? ButtonState::Up : ButtonState::Down;
  tray.backend->host().tray_icon_event(event);
}

gboolean on_press(GtkStatusIcon* icon, GdkEventButton* click, gpointer data) {
  // Releases and triple presses are not reported here. A double click therefore reaches the host
  // as Click Down, Click Down, then DoubleClick, with Ups from on_release. TRUE stops further
  // handling.
  if (click->type == GDK_BUTTON_PRESS || click->type == GDK_2BUTTON_PRESS) report_click(icon, click, *static_cast<Tray*>(data));
  return TRUE;
}

gboolean on_release(GtkStatusIcon* icon, GdkEventButton* click, gpointer data) {
  auto& tray = *static_cast<Tray*>(data);
  report_click(icon, click, tray);
  // Opened on the release, so that the menu's grab does not swallow it.
  if (click->button == 1 && tray.menu_on_left_click) {
    // The icon is passed as user data so that gtk_status_icon_position_menu places the menu next
    // to it.
    gtk_menu_popup(GTK_MENU(tray.menu.get()), nullptr, nullptr, gtk_status_icon_position_menu, icon, click->button,
                   click->time);
  }
  return TRUE;
}

void on_item(GtkMenuItem* item, gpointer data) {
  auto& tray = *static_cast<Tray*>(data);
  // The id string was copied onto the item when it was built and is freed together with the item.
  const char* id = static_cast<const char*>(g_object_get_data(G_OBJECT(item), "quillory-id"));
  tray.backend->host().tray_menu_event(TrayMenuEvent{id});
}

}  // namespace

GObjectPtr<GtkStatusIcon> make_status_icon(GtkBackend& backend, const TrayIconSpec& spec, std::string& error) {
  const OwnedImage& image = spec.icon;
  // The buffer must hold exactly four bytes per pixel; for example, a 16 x 16 icon needs 1024
  // bytes. A zero size, or any other length, returns null with the error set.
  if (image.width == 0 || image.height == 0 || image.rgba.size() != std::size_t{image.width} * image.height * 4) {
    error = "tray icon: the image must be width x height RGBA pixels";
    return nullptr;
  }
  GObjectPtr<GtkStatusIcon> icon(
      gtk_status_icon_new_from_pixbuf(pixbuf_of(Image{image.rgba, image.width, image.height}).get()));

  // The Tray exists before the items because each item's activate handler receives the tray
  // pointer. The menu is ref-sunk so that the GObjectPtr holds the only owning reference.
  auto* tray = new Tray{&backend, spec.id, GObjectPtr<GtkWidget>(GTK_WIDGET(g_object_ref_sink(gtk_menu_new()))),
                        spec.menu_on_left_click};
  for (const auto& entry : spec.menu.items) {
    GtkWidget* item = gtk_menu_item_new_with_label(entry.text.c_str());
    gtk_widget_set_sensitive(item, entry.enabled);
    g_object_set_data_full(G_OBJECT(item), "quillory-id", g_strdup(entry.id.c_str()), g_free);
    g_signal_connect(item, "activate", G_CALLBACK(on_item), tray);
    gtk_menu_shell_append(GTK_MENU_SHELL(tray->menu.get()), item);  // the menu sinks the item
  }
  gtk_widget_show_all(tray->menu.get());
  // From here on the icon owns the tray, which lives as long as the icon and with it the handlers
  // connected below.
  g_object_set_data_full(G_OBJECT(icon.get()), "quillory-tray", tray,
                         [](gpointer data) { delete static_cast<Tray*>(data); });
  g_signal_connect(icon.get(), "button-press-event", G_CALLBACK(on_press), tray);
  g_signal_connect(icon.get(), "button-release-event", G_CALLBACK(on_release), tray);
  gtk_status_icon_set_visible(icon.get(), TRUE);
  return icon;
}

Result<void> GtkBackend::create_tray(const TrayIconSpec& spec) {
  std::string error;
  GObjectPtr<GtkStatusIcon> icon = make_status_icon(*this, spec, error);
  if (!icon) return fail(error);
  // The icon stays alive only while trays_ holds it.
  trays_.push_back(std::move(icon));
  return {};
}

}  // namespace shell::gtk
