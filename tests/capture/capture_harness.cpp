/*
 * Provides the capture tests' helpers: self-removing temporary directories, environment overrides
 * undone on destruction, a writer for /bin/sh scripts, and the fixture. The fixture points PATH at
 * a tools directory and TMPDIR at another directory. It then builds a shell holding only the
 * global-shortcut service and the capture hot-key handler, and runs it on the testing backend
 * while capturing standard output. Backend log and system-double calls are recorded as offsets
 * once start-up is done, so the collected run holds only what the test script caused.
 */
#include "tests/capture/capture_harness.h"

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "config/built_in_context.h"
#include "shell/builder.h"
#include "src/capture_trigger.h"
#include "src/run.h"
#include "tests/support/eventually.h"

namespace capture_testing {

TempDir::TempDir(const std::string& leaf) {
  // mkdtemp rewrites the XXXXXX in place, which is why the pattern is passed as a writable buffer.
  std::string pattern = (std::filesystem::temp_directory_path() / "quillory-test-XXXXXX").string();
  root_ = mkdtemp(pattern.data());
  // root_ is what the destructor removes. path_ may be a leaf one level below it, so removing
  // root_ takes the leaf with it.
  path_ = root_;
  if (!leaf.empty()) {
    path_ /= leaf;
    std::filesystem::create_directory(path_);
  }
}

TempDir::~TempDir() {
  // The error_code overload keeps the destructor from throwing.
  std::error_code ignored;
  std::filesystem::remove_all(root_, ignored);
}

ScopedEnv::ScopedEnv(const char* name, const std::string& value) : name_(name) {
  // Remembers the old value, or its absence, so the destructor can restore it exactly. Passing ""
  // sets the variable to empty rather than unsetting it.
  if (const char* old = std::getenv(name)) previous_ = old;
  setenv(name, value.c_str(), 1);
}

ScopedEnv::~ScopedEnv() {
  if (previous_) {
    setenv(name_.c_str(), previous_->c_str(), 1);
  } else {
    unsetenv(name_.c_str());
  }
}

void write_script(const std::filesystem::path& file, const std::string& body) {
  std::ofstream(file) << "#!/bin/sh\n" << body << "\n";
  // owner_all replaces every permission bit, giving 0700 and so making the script executable by
  // its owner.
  std::filesystem::permissions(file, std::filesystem::perms::owner_all);
}

std::filesystem::path capture_file(const std::filesystem::path& directory) {
  return directory / "quillory_last_capture.png";
}

void CaptureFixture::SetUp() {
  // A directory outside TMPDIR is created before TMPDIR changes, so the two never nest.
  tools = std::make_unique<TempDir>();
  tmpdir = std::make_unique<TempDir>();
  // PATH names only the tools directory, so a screencapture script installed there is found, and
  // with none installed the command is not found at all.
  path_env = std::make_unique<ScopedEnv>("PATH", tools->path().string());
  tmpdir_env = std::make_unique<ScopedEnv>("TMPDIR", tmpdir->path().string());
}

// The variables are restored in the reverse order of SetUp. The directories are removed later,
// when the fixture is destroyed.
void CaptureFixture::TearDown() {
  tmpdir_env.reset();
  path_env.reset();
}

void CaptureFixture::install_tool(const std::string& body) { write_script(tools->path() / "screencapture", body); }

void CaptureFixture::capture_once(shell::testing::TestingBackend& backend) {
  backend.press_hot_key(quillory_app::kCaptureHotKey, shell::KeyState::Pressed);
  wait_for_capture_end(backend);
}

bool poll_until(shell::testing::TestingBackend& backend, const std::function<bool()>& done) {
  // Polled: a capture that ends without a report posts nothing that would wake the loop.
  return test_support::eventually(
      [&] {
        // Each check pumps the backend once before testing the condition.
        backend.pump();
        return done();
      },
      std::chrono::milliseconds(2));
}

void CaptureFixture::wait_for_capture_end(shell::testing::TestingBackend& backend) {
  // The capture's global in-progress flag drops when the capture ends.
  EXPECT_TRUE(poll_until(backend, [] { return !quillory_app::CAPTURE_IN_PROGRESS.load(); })) << "the capture did not end";
  backend.pump();  // what the capture posted before it cleared the flag
}

CaptureRun CaptureFixture::run_program(const std::function<void(shell::testing::TestingBackend&)>& script) {
  // The hot key's service and handler as the program registers them, without the rest of start-up.
  shell::Builder builder;
  // The handler passes every key event to the program's own hot-key handler, together with the
  // capture hot key.
  builder.add_service(std::make_unique<shell::GlobalShortcut>(
      [](shell::App& app, const shell::HotKey& key, shell::KeyState state) {
        quillory_app::handle_hot_key(app, quillory_app::kCaptureHotKey, key, state);
      }));
  builder.setup([this](shell::App& a) {
    // app holds the running program for scripts to use. It is reset once run returns.
    app = a;
    return a.service<shell::GlobalShortcut>()->register_hot_key(quillory_app::kCaptureHotKey);
  });
  shell::testing::TestingBackend backend;
  std::size_t log_start = 0;
  std::size_t calls_start = 0;
  backend.when_ready([&](shell::testing::TestingBackend& b) {
    // The offsets are taken after start-up, so that start-up's log entries and system calls are
    // left out of the run.
    log_start = b.log().size();
    calls_start = system.calls().size();
    script(b);
  });
  ::testing::internal::CaptureStdout();
  (void)std::move(builder).run(quillory_app::run::inner(shell::no_assets()), backend);
  app.reset();
  const std::string out = ::testing::internal::GetCapturedStdout();

  CaptureRun run;
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);) run.debug_lines.push_back(line);
  const auto log = backend.log();
  // Only the part after the recorded offset is kept. emissions is copied in full.
  run.log.assign(log.begin() + static_cast<std::ptrdiff_t>(log_start), log.end());
  run.emissions = backend.emissions();
  const auto calls = system.calls();
  run.system_calls.assign(calls.begin() + static_cast<std::ptrdiff_t>(calls_start), calls.end());
  return run;
}

}  // namespace capture_testing
