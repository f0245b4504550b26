#pragma once
// Assembling and running an application.

#include <functional>
#include <memory>
#include <vector>

#include "shell/app.h"
#include "shell/backend.h"
#include "shell/context.h"
#include "shell/invocation.h"
#include "shell/result.h"
#include "shell/services.h"
#include "shell/window.h"

namespace shell {

using SetupHook = std::function<Result<void>(App&)>;
using WindowEventListener = std::function<void(const Window&, WindowEvent&)>;
// Answers true when it handled the invocation's name (and has answered it).
using CommandDispatcher = std::function<bool(App&, const Invocation&)>;
using ContextRoutine = std::function<Context()>;

class Builder {
 public:
  Builder();
  Builder& add_service(std::unique_ptr<Service> service);
  Builder& setup(SetupHook hook);
  Builder& on_window_event(WindowEventListener listener);
  Builder& invoke_handler(CommandDispatcher dispatcher);
  Builder& enable_default_menu(bool on);

  // Builds the application with `context`, enters the event loop and gives the exit status when
  // an exit ends the loop: 0 for a second launch that handed over, 101 when the build fails.
  int run(Context context, Backend& backend) &&;

  // The same, with the context built by `routine` on a start-up thread of its own (8 MiB stack)
  // that the calling thread joins at once; a routine that cannot start or ends abnormally gives 101.
  int run(const ContextRoutine& routine, Backend& backend) &&;

 private:
  friend struct AppState;
  std::vector<std::unique_ptr<Service>> services_;
  SetupHook setup_;
  std::vector<WindowEventListener> window_listeners_;
  CommandDispatcher dispatcher_;
  bool default_menu_ = true;
};

// Runs `routine` on a named thread with an 8 MiB stack and joins it. The error is the one-line
// message for standard error.
Result<Context> build_context_on_startup_thread(const ContextRoutine& routine);

}  // namespace shell
