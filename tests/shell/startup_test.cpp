/*
 * Tests the startup sequence of shell::Builder against TestingBackend, which logs each backend
 * action. The context routine runs on a separate thread named "context-builder" with a stack of at
 * least 8 MiB. If that routine throws, run prints the cause and returns 101 before the backend is
 * touched. A normal run initialises services in the order they were added, has the main window
 * ready when the setup hook runs, and fails with a message and status 101 if the event loop or a
 * service cannot start. A second launch while another instance runs hands its arguments over and
 * returns 0 without running the hook or opening a window.
 */
#include <gtest/gtest.h>
#include <pthread.h>

#include <functional>
#include <stdexcept>

#include "shell/builder.h"
#include "shell/testing/testing_backend.h"

namespace {

using shell::testing::TestingBackend;

// A service that writes its initialisation into a shared journal.
class JournalService final : public shell::Service {
 public:
  // The journal is borrowed, not owned, so it must outlive the service.
  JournalService(std::string name, std::vector<std::string>* journal) : name_(std::move(name)), journal_(journal) {}
  std::string_view name() const override { return name_; }
  shell::Result<void> init(shell::App&) override {
    journal_->push_back("init " + name_);
    // The entry is written before failing, so the journal also shows that a failing service was
    // reached.
    if (name_ == "broken") return shell::fail("broken service");
    return {};
  }

 private:
  std::string name_;
  std::vector<std::string>* journal_;
};

shell::Context context_with_main_window() {
  shell::Context context;
  shell::WindowConfig window;
  window.title = "test";
  context.config.app.windows = {window};
  context.config.identifier = "test.app";
  return context;
}

TEST(StartupThread, RunsTheRoutineOnANamedThreadWithAnEightMebibyteStack) {
  std::size_t stack = 0;
  char name[32] = {};
  bool on_other_thread = false;
  const pthread_t caller = pthread_self();
  // The routine writes into the caller's locals by reference, and the checks below read them after
  // the call returns.
  auto context = shell::build_context_on_startup_thread([&] {
    pthread_attr_t attr;
    pthread_getattr_np(pthread_self(), &attr);
    pthread_attr_getstacksize(&attr, &stack);
    pthread_attr_destroy(&attr);
    pthread_getname_np(pthread_self(), name, sizeof name);
    on_other_thread = !pthread_equal(caller, pthread_self());
    shell::Context c;
    c.config.product_name = "made there";
    return c;
  });
  ASSERT_TRUE(context.ok());
  EXPECT_EQ(context->config.product_name, "made there");
  // 8 MiB is 8 × 1024 × 1024 = 8,388,608 bytes; a larger stack also passes.
  EXPECT_GE(stack, 8u * 1024 * 1024);
  EXPECT_STREQ(name, "context-builder");
  EXPECT_TRUE(on_other_thread);
}

TEST(StartupThread, AFaultingRoutineEndsWith101AndItsCauseBeforeAnythingIsBuilt) {
  struct Case {
    const char* what;
    std::function<shell::Context()> routine;
    std::string err;
  };
  const Case cases[] = {
      {"a fault with a cause", []() -> shell::Context { throw std::runtime_error("bad constant"); },
       "error: the generated context panicked during its creation: bad constant\n"},
      {"a fault without one", []() -> shell::Context { throw 7; },
       "error: the generated context panicked during its creation\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TestingBackend backend;
    testing::internal::CaptureStderr();
    const int status = shell::Builder().run(c.routine, backend);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, 101);
    EXPECT_EQ(err, c.err);
    // An empty log and no window show that the backend was never used after the routine failed.
    EXPECT_TRUE(backend.log().empty());
    EXPECT_EQ(backend.window("main"), nullptr);
  }
}

TEST(Builder, InitialisesServicesInOrderThenOpensWindowsThenRunsTheHook) {
  std::vector<std::string> journal;
  TestingBackend backend;
  shell::Builder builder;
  for (const char* name : {"first", "second", "third"}) {
    builder.add_service(std::make_unique<JournalService>(name, &journal));
  }
  bool window_existed_in_hook = false;
  builder.setup([&](shell::App& app) -> shell::Result<void> {
    window_existed_in_hook = app.window("main").has_value();
    journal.push_back("setup");
    return {};
  });
  const int status = std::move(builder).run(context_with_main_window(), backend);
  // kStillRunning is the status TestingBackend gives when its loop is left running, so the whole
  // startup finished.
  EXPECT_EQ(status, TestingBackend::kStillRunning);
  EXPECT_EQ(journal, (std::vector<std::string>{"init first", "init second", "init third", "setup"}));
  EXPECT_TRUE(window_existed_in_hook);
  EXPECT_EQ(backend.log(), (std::vector<std::string>{"init event loop", "install default menu for ", "loop ready",
                                                    "create window main"}));
}

TEST(Builder, BuildFailuresEndWith101AndTheirMessage) {
  struct Case {
    const char* what;
    std::function<void(TestingBackend&, shell::Builder&, std::vector<std::string>*)> arrange;
    std::string message;
  };
  const Case cases[] = {
      {"event loop", [](TestingBackend& b, shell::Builder&, auto*) { b.fail_init("no display"); },
       "error while running the application: no display\n"},
      {"service",
       [](TestingBackend&, shell::Builder& builder, auto* journal) {
         builder.add_service(std::make_unique<JournalService>("broken", journal));
       },
       "error while running the application: broken service\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> journal;
    TestingBackend backend;
    shell::Builder builder;
    c.arrange(backend, builder, &journal);
    testing::internal::CaptureStderr();
    const int status = std::move(builder).run(context_with_main_window(), backend);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.message);
    EXPECT_EQ(status, 101);
    EXPECT_EQ(backend.window("main"), nullptr);
  }
}

TEST(Builder, AFailedHookStopsWithItsTwoPartMessage) {
  TestingBackend backend;
  bool script_ran = false;
  // The ready script must not run, which shows that a failed hook stops startup before the loop is
  // ready.
  backend.when_ready([&](TestingBackend&) { script_ran = true; });
  shell::Builder builder;
  builder.setup([](shell::App&) -> shell::Result<void> { return shell::fail("hot key taken"); });
  testing::internal::CaptureStderr();
  const int status = std::move(builder).run(context_with_main_window(), backend);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Failed to setup app: error encountered during setup hook: hot key taken\n");
  EXPECT_NE(status, 0);
  // Only a nonzero status that differs from the still-running one is required; its exact value is
  // not fixed.
  EXPECT_NE(status, TestingBackend::kStillRunning);
  EXPECT_FALSE(script_ran);
}

TEST(Builder, ASecondLaunchHandsOverAndEndsWithZeroBeforeAnyWindow) {
  TestingBackend backend;
  backend.set_running_instance(true);
  // The launch arguments and working folder reappear in the final log line together with the
  // identifier set by context_with_main_window.
  backend.set_launch({"quillory://auth/callback?token=t"}, "/home/someone");
  bool hook_ran = false;
  shell::Builder builder;
  // The callback does nothing; it only makes the service able to receive a handed-over launch.
  builder.add_service(std::make_unique<shell::SingleInstance>([](shell::App&, auto, auto) {}));
  builder.setup([&](shell::App&) -> shell::Result<void> {
    hook_ran = true;
    return {};
  });
  EXPECT_EQ(std::move(builder).run(context_with_main_window(), backend), 0);
  EXPECT_FALSE(hook_ran);
  EXPECT_EQ(backend.window("main"), nullptr);
  const auto log = backend.log();
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.back(), "hand over to test.app from /home/someone: quillory://auth/callback?token=t");
}

}  // namespace
