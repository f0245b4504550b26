#pragma once
// The handle to the running application: cheap to copy, shared by every thread.
//
// The shell's one threading rule: what touches windows, the page or the backend runs on the main
// thread. Called there, it runs at once; called from any other thread, it is posted to the main
// thread and runs there later, in the order posted.

#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "shell/context.h"
#include "shell/json.h"
#include "shell/runtime.h"
#include "shell/window.h"

namespace shell {

class Backend;
class Service;

class App {
 public:
  explicit App(std::shared_ptr<AppState> state);

  std::optional<Window> window(std::string_view label) const;
  std::optional<Webview> webview(std::string_view label) const;

  // Sends the event to every listener of the page.
  void emit(std::string_view event, Json payload) const;
  // Ends the application with `status` once the event loop handles the request.
  void exit(int status) const;

  const Context& context() const;
  Runtime& runtime() const;
  Backend& backend() const;
  bool on_main_thread() const;
  // Runs `task` by the threading rule above.
  void on_main(std::function<void()> task) const;

  // The registered service of type S, or nullptr.
  template <typename S>
  S* service() const {
    for (Service* s : services()) {
      if (auto* found = dynamic_cast<S*>(s)) return found;
    }
    return nullptr;
  }

  const std::shared_ptr<AppState>& state() const { return state_; }

 private:
  std::vector<Service*> services() const;
  std::shared_ptr<AppState> state_;
};

}  // namespace shell
