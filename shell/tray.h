/*
 * Declares the value types that describe a tray icon (its menu items, its image, and the events it
 * reports) and a builder that gathers them into one TrayIconSpec. MenuItem and Menu are made
 * through create functions that take the App and return a Result, so making them can fail.
 * Handlers receive the App and the event, and a menu event carries the id of the item that was
 * chosen. The builder's setters return the builder itself so that calls can be chained. Nothing is
 * created until build is called.
 */
#pragma once
// Menus and the tray icon.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "shell/result.h"

namespace shell {

class App;

struct MenuItem {
  std::string id;
  std::string text;
  bool enabled = true;
  std::optional<std::string> accelerator;

  static Result<MenuItem> create(const App& app, std::string id, std::string text, bool enabled,
                                 std::optional<std::string> accelerator);
};

struct Menu {
  std::vector<MenuItem> items;
  static Result<Menu> create(const App& app, std::vector<MenuItem> items);
};

struct OwnedImage {
  std::vector<std::uint8_t> rgba;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

enum class MouseButton { Left, Right, Middle };
enum class ButtonState { Up, Down };

struct TrayIconEvent {
  enum class Kind { Click, DoubleClick, Enter, Move, Leave };
  Kind kind = Kind::Click;
  std::string id;
  double x = 0, y = 0;
  struct Rect {
    double x = 0, y = 0, width = 0, height = 0;
  } rect;
  MouseButton button = MouseButton::Left;
  ButtonState state = ButtonState::Up;
};

struct TrayMenuEvent {
  std::string id;
};

using TrayMenuHandler = std::function<void(App&, const TrayMenuEvent&)>;
using TrayIconHandler = std::function<void(App&, const TrayIconEvent&)>;

struct TrayIconSpec {
  std::string id;
  OwnedImage icon;
  Menu menu;
  // Defaults to true; nothing in TrayIconBuilder sets it, so a built spec keeps it unless it is
  // changed here.
  bool menu_on_left_click = true;
  TrayMenuHandler on_menu_event;
  TrayIconHandler on_icon_event;
};

class TrayIconBuilder {
 public:
  TrayIconBuilder& icon(OwnedImage icon);
  TrayIconBuilder& menu(Menu menu);
  TrayIconBuilder& on_menu_event(TrayMenuHandler handler);
  TrayIconBuilder& on_tray_icon_event(TrayIconHandler handler);
  // Creates the icon; it stays registered with the application until the process ends.
  Result<std::string> build(App& app);

 private:
  // Filled piece by piece by the chained setters and read only by build.
  TrayIconSpec spec_;
};

}  // namespace shell
