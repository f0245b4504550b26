#include "shell/builder.h"

#include <pthread.h>

#include <cstring>
#include <iostream>
#include <exception>
#include <optional>
#include <string>

#include "shell/core/app_state.h"

namespace shell {
namespace {

constexpr int kBuildFailed = 101;
constexpr int kSetupFailed = 1;
constexpr std::size_t kStartupStack = 8 * 1024 * 1024;

int report_build_failure(const Error& error) {
  std::cerr << "error while running the application: " << error.message << std::endl;
  return kBuildFailed;
}

// Drops everything that holds an App handle, so that the shared state is freed with the last one.
void tear_down(AppState& state) {
  state.runtime.shutdown();
  state.services.clear();
  state.trays.clear();
  state.setup = nullptr;
  state.dispatcher = nullptr;
  state.window_listeners.clear();
}

void open_windows_and_run_setup(AppState& state) {
  for (const auto& window : state.context_.config.app.windows) {
    if (!window.create) continue;
    if (auto created = state.backend.create_window(window); !created) {
      report_build_failure(created.error());
      state.backend.quit(kBuildFailed);
      return;
    }
  }
  if (!state.setup) return;
  App app = state.app();
  if (auto done = state.setup(app); !done) {
    std::cerr << "Failed to setup app: error encountered during setup hook: " << done.error().message << std::endl;
    state.backend.quit(kSetupFailed);
  }
}

}  // namespace

Builder::Builder() = default;

Builder& Builder::add_service(std::unique_ptr<Service> service) {
  services_.push_back(std::move(service));
  return *this;
}
Builder& Builder::setup(SetupHook hook) {
  setup_ = std::move(hook);
  return *this;
}
Builder& Builder::on_window_event(WindowEventListener listener) {
  window_listeners_.push_back(std::move(listener));
  return *this;
}
Builder& Builder::invoke_handler(CommandDispatcher dispatcher) {
  dispatcher_ = std::move(dispatcher);
  return *this;
}
Builder& Builder::enable_default_menu(bool on) {
  default_menu_ = on;
  return *this;
}

int Builder::run(Context context, Backend& backend) && {
  const bool default_menu = default_menu_;
  auto state = std::make_shared<AppState>(backend, std::move(context), std::move(*this));
  state->self = state;

  auto build = [&]() -> Result<bool> {
    if (auto r = backend.init(*state); !r) return r.error();
    if (default_menu) {
      if (auto r = backend.install_default_menu(state->context_.package); !r) return r.error();
    }
    App app = state->app();
    for (auto& service : state->services) {
      if (auto r = service->init(app); !r) return r.error();
      auto* instance = dynamic_cast<SingleInstance*>(service.get());
      if (instance && instance->handed_over()) return false;
    }
    return true;
  };

  auto built = build();
  int status = 0;
  if (!built) {
    status = report_build_failure(built.error());
  } else if (*built) {
    status = backend.run_loop([&state] { open_windows_and_run_setup(*state); });
  }
  tear_down(*state);
  return status;
}

int Builder::run(const ContextRoutine& routine, Backend& backend) && {
  auto context = build_context_on_startup_thread(routine);
  if (!context) {
    std::cerr << context.error().message << std::endl;
    return kBuildFailed;
  }
  return std::move(*this).run(std::move(*context), backend);
}

namespace {
struct StartupJob {
  const ContextRoutine* routine;
  std::optional<Context> context;
  std::string reason;  // what the routine gave as the cause of its abnormal end, if anything
};

void* run_startup_job(void* arg) {
  // Named here, before the routine runs: named by its creator, the routine could see the old name.
  pthread_setname_np(pthread_self(), "context-builder");
  auto* job = static_cast<StartupJob*>(arg);
  try {
    job->context.emplace((*job->routine)());
  } catch (const std::exception& fault) {
    // An abnormal end of the routine; reported by the joining thread, with its cause, so that a
    // user can mend what the routine refused (an unusable private folder, for one).
    job->reason = fault.what();
  } catch (...) {
    // A fault that names no cause: the report says only that the routine ended abnormally.
  }
  return nullptr;
}
}  // namespace

Result<Context> build_context_on_startup_thread(const ContextRoutine& routine) {
  StartupJob job{&routine, std::nullopt, {}};
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, kStartupStack);
  pthread_t thread;
  const int rc = pthread_create(&thread, &attr, run_startup_job, &job);
  pthread_attr_destroy(&attr);
  if (rc != 0) return fail(std::string("unable to create thread with 8MiB stack: ") + std::strerror(rc));
  pthread_join(thread, nullptr);
  if (!job.context) {
    std::string message = "error: the generated context panicked during its creation";
    if (!job.reason.empty()) message += ": " + job.reason;
    return fail(std::move(message));
  }
  return std::move(*job.context);
}

}  // namespace shell
