#pragma once
// Runs the program on the headless backend with a fake capture tool first on the search path and
// a temporary directory of its own, and collects what a capture wrote, showed and emitted.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/testing/fake_system.h"
#include "platform/testing/fake_text_recognizer.h"
#include "shell/app.h"
#include "shell/testing/testing_backend.h"

namespace capture_testing {

// A temporary directory, removed with everything in it.
class TempDir {
 public:
  explicit TempDir(const std::string& leaf = "");
  ~TempDir();
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path root_;
  std::filesystem::path path_;
};

// Sets an environment variable for the life of the object.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::string& value);
  ~ScopedEnv();

 private:
  std::string name_;
  std::optional<std::string> previous_;
};

// Writes an executable shell script.
void write_script(const std::filesystem::path& file, const std::string& body);

// Pumps the loop until `done` holds (at most 20 seconds); gives whether it held.
bool poll_until(shell::testing::TestingBackend& backend, const std::function<bool()>& done);

struct CaptureRun {
  std::vector<std::string> debug_lines;   // standard output, line by line
  std::vector<std::string> log;            // the backend's log after the first press
  std::vector<shell::testing::Emission> emissions;
  std::vector<std::string> system_calls;   // the system double's calls after start-up
};

// The program, a capture tool script under the name screencapture in its own PATH directory (or
// none), and TMPDIR. `script` runs on the loop once start-up is done.
class CaptureFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Installs `body` as the capture tool (a /bin/sh script) in the directory that PATH names.
  void install_tool(const std::string& body);
  // Presses the hot key and pumps the loop until its capture has ended and its reports arrived.
  static void capture_once(shell::testing::TestingBackend& backend);
  // Pumps the loop until the running capture has ended and its reports arrived.
  static void wait_for_capture_end(shell::testing::TestingBackend& backend);
  // Runs the hot key and the capture on the headless shell with `script`, and collects the run.
  CaptureRun run_program(const std::function<void(shell::testing::TestingBackend&)>& script);

  platform::testing::FakeSystem system;
  // A press loads the recogniser's engines; here it only counts.
  platform::testing::FakeTextRecognizer recognizer;
  std::optional<shell::App> app;  // while the program runs
  std::unique_ptr<TempDir> tools;
  std::unique_ptr<TempDir> tmpdir;
  std::unique_ptr<ScopedEnv> path_env;
  std::unique_ptr<ScopedEnv> tmpdir_env;
};

std::filesystem::path capture_file(const std::filesystem::path& directory);

}  // namespace capture_testing
