/*
 * Assembles the application by registering its services, the setup hook, the window-event handler
 * and the command dispatcher. It then runs the event loop and afterwards shuts the text recogniser
 * down. The same capture hot key is copied into the shortcut handler and into setup. As a result,
 * the key that setup registers is exactly the key the handler compares each press against.
 */
#include "src/run.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "config/assets/embedded_assets.h"
#include "config/built_in_context.h"
#include "platform/text_recognition.h"
#include "shell/builder.h"
#include "src/capture_trigger.h"
#include "src/commands.h"
#include "src/main_window.h"
#include "src/setup.h"

namespace quillory_app {
namespace run {

int run(shell::Backend& backend) {
  shell::Builder builder;

  const shell::HotKey handler_key = kCaptureHotKey;
  builder.add_service(std::make_unique<shell::GlobalShortcut>(
      [handler_key](shell::App& app, const shell::HotKey& key, shell::KeyState state) {
        handle_hot_key(app, handler_key, key, state);
      }));
  builder.add_service(std::make_unique<shell::ShellAccess>());
  builder.add_service(std::make_unique<shell::FileSystem>());
  builder.add_service(std::make_unique<shell::Opener>());
  builder.add_service(std::make_unique<shell::Dialog>());
  builder.add_service(std::make_unique<shell::DeepLink>());
  builder.add_service(std::make_unique<shell::SingleInstance>(handle_second_instance));

  const shell::HotKey setup_key = kCaptureHotKey;
  builder.setup([setup_key](shell::App& app) { return setup_app(app, setup_key); });
  builder.on_window_event(handle_window_event);
  builder.invoke_handler(dispatch_command);

  const int status = std::move(builder).run([] { return inner(embedded_assets()); }, backend);
  // A false result means recognition is still busy.
  if (!platform::text_recognizer().shut_down()) {
    // A model is still being read: ending now, without the libraries' destructors, which the
    // reading still uses, is what keeps Quit prompt on a busy machine.
    std::cout.flush();
    // Because _Exit runs no destructors or exit handlers and flushes nothing, both the C++ and the
    // C output streams are flushed by hand before it is called.
    std::fflush(nullptr);
    std::_Exit(status);
  }
  return status;
}

}  // namespace run

int main(shell::Backend& backend) { return run::run(backend); }

}  // namespace quillory_app
