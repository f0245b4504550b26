/*
 * Builds menu items, menus and tray icons. The builder gathers icon, menu and handlers into one
 * spec, and build asks the backend to create the tray before recording the spec in the app state.
 * It returns the id that names the tray.
 */
#include "shell/tray.h"

#include "shell/app.h"
#include "shell/backend.h"
#include "shell/core/app_state.h"

namespace shell {

Result<MenuItem> MenuItem::create(const App&, std::string id, std::string text, bool enabled,
                                  std::optional<std::string> accelerator) {
  // The id is the only field checked.
  if (id.empty()) return fail("a menu item needs an id");
  return MenuItem{std::move(id), std::move(text), enabled, std::move(accelerator)};
}

Result<Menu> Menu::create(const App&, std::vector<MenuItem> items) { return Menu{std::move(items)}; }

TrayIconBuilder& TrayIconBuilder::icon(OwnedImage icon) {
  spec_.icon = std::move(icon);
  return *this;
}
TrayIconBuilder& TrayIconBuilder::menu(Menu menu) {
  spec_.menu = std::move(menu);
  return *this;
}
TrayIconBuilder& TrayIconBuilder::on_menu_event(TrayMenuHandler handler) {
  spec_.on_menu_event = std::move(handler);
  return *this;
}
TrayIconBuilder& TrayIconBuilder::on_tray_icon_event(TrayIconHandler handler) {
  spec_.on_icon_event = std::move(handler);
  return *this;
}

Result<std::string> TrayIconBuilder::build(App& app) {
  AppState& state = *app.state();
  // Ids are numbered from the trays already recorded: with none, this is "tray-1". A failed build
  // records nothing, so the next build tries the same number.
  spec_.id = "tray-" + std::to_string(state.trays.size() + 1);
  if (auto created = state.backend.create_tray(spec_); !created) return created.error();
  // The id is copied before spec_ is moved into the state.
  std::string id = spec_.id;
  state.trays.push_back(std::move(spec_));
  return id;
}

}  // namespace shell
