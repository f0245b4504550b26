#pragma once
// Windows and web views, addressed by label. Operations follow the threading rule of shell/app.h;
// a posted one is not waited for and its error is not seen by the caller.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "shell/result.h"

namespace shell {

struct AppState;

enum class WindowEventKind { CloseRequested, Destroyed, Focused, Blurred, Moved, Resized, ScaleFactorChanged };

class WindowEvent {
 public:
  explicit WindowEvent(WindowEventKind kind) : kind_(kind) {}
  WindowEventKind kind() const { return kind_; }
  // On a close request: keeps the shell from closing and destroying the window.
  void prevent_close() { close_prevented_ = true; }
  bool close_prevented() const { return close_prevented_; }

 private:
  WindowEventKind kind_;
  bool close_prevented_ = false;
};

struct Size {
  double width = 0;
  double height = 0;
};

class Window {
 public:
  Window(std::shared_ptr<AppState> app, std::string label);
  const std::string& label() const { return label_; }

  Result<void> show() const;
  Result<void> hide() const;
  Result<void> unminimize() const;
  Result<void> set_focus() const;

  // Labels of the web views this window holds.
  std::vector<std::string> webview_labels() const;

 private:
  std::shared_ptr<AppState> app_;
  std::string label_;
};

class Webview {
 public:
  Webview(std::shared_ptr<AppState> app, std::string label);
  const std::string& label() const { return label_; }
  Window window() const;

 private:
  std::shared_ptr<AppState> app_;
  std::string label_;
};

}  // namespace shell
