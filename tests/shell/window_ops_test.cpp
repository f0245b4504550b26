/*
 * Tests shell::Window operations and window events through shell::Builder and the logging
 * TestingBackend. Calls made on another thread report success at once, and the matching log
 * entries appear only after the loop is pumped, in call order. Calls made from the setup hook
 * change the window immediately, and a missing window turns into an error. A close request that no
 * listener prevents leaves no "main" window.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "shell/builder.h"
#include "shell/testing/testing_backend.h"

namespace {

using shell::testing::TestingBackend;

// The one WindowConfig sets no fields, yet the tests below find the window by the label "main".
shell::Context one_window() {
  shell::Context context;
  context.config.app.windows = {shell::WindowConfig{}};
  return context;
}

TEST(WindowOps, FromAnotherThreadTheyArePostedAndCarriedOutInOrder) {
  TestingBackend backend;
  std::vector<std::string> during;
  // The App copied out of the setup hook gives the worker thread a handle once run is underway; it
  // is reset after run, before the log is read.
  std::optional<shell::App> handle;
  shell::Builder builder;
  builder.setup([&](shell::App& app) -> shell::Result<void> {
    handle = app;
    return {};
  });
  backend.when_ready([&](TestingBackend& b) {
    std::thread worker([&] {
      auto window = handle->window("main");
      ASSERT_TRUE(window);
      // An ok result from another thread does not mean the window changed, because the operation
      // has only been queued.
      EXPECT_TRUE(window->hide().ok());  // posted: no error is seen here
      EXPECT_TRUE(window->show().ok());
      EXPECT_TRUE(window->unminimize().ok());
      EXPECT_TRUE(window->set_focus().ok());
    });
    worker.join();
    // The snapshot is taken before pump, so it shows that nothing from the worker has reached the
    // backend yet.
    during = b.log();  // nothing carried out yet: the loop has not run
    b.pump();
  });
  std::move(builder).run(one_window(), backend);
  handle.reset();
  auto log = backend.log();
  EXPECT_EQ(std::count(during.begin(), during.end(), "hide main"), 0);
  // The log holds startup entries first, so only its last four entries are compared: the queued
  // calls in the order they were made.
  const std::vector<std::string> tail(log.end() - 4, log.end());
  EXPECT_EQ(tail, (std::vector<std::string>{"hide main", "show main", "unminimize main", "set_focus main"}));
}

TEST(WindowOps, OnTheMainThreadTheyTakeEffectAtOnceAndReportErrors) {
  TestingBackend backend;
  shell::Builder builder;
  builder.setup([&](shell::App& app) -> shell::Result<void> {
    auto window = app.window("main");
    EXPECT_TRUE(window->hide().ok());
    EXPECT_FALSE(backend.window("main")->visible);
    EXPECT_FALSE(app.window("elsewhere").has_value());
    // A Window built directly for an unknown label still fails on show, not only when looked up
    // through app.window.
    EXPECT_FALSE(shell::Window(app.state(), "elsewhere").show().ok());
    return {};
  });
  std::move(builder).run(one_window(), backend);
}

TEST(WindowEvents, ACloseThatNoListenerPreventsDestroysTheWindow) {
  TestingBackend backend;
  backend.when_ready([](TestingBackend& b) { b.request_close("main"); });
  shell::Builder().run(one_window(), backend);
  EXPECT_EQ(backend.window("main"), nullptr);
}

}  // namespace
