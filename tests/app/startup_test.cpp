/*
 * Runs the whole program on the testing backend with fake system calls and checks its start-up.
 * This covers the order of assembly, the start-up hook's checks of screen access, system version,
 * hot key and tray, the handover of a second launch, shutting the recogniser down on quit, and the
 * refusal of unusable private folders. For each run, run_program records the exit status, the
 * backend's log, standard output and error, and the fake system's calls. Each test builds fresh
 * fakes and a fresh backend.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <thread>

#include "platform/testing/fake_system.h"
#include "platform/testing/fake_text_recognizer.h"
#include "shell/testing/testing_backend.h"
#include "src/run.h"
#include "tests/scoped_variable.h"

namespace {

using platform::testing::FakeSystem;
using shell::testing::TestingBackend;

struct ProgramRun {
  int status;
  std::vector<std::string> log;
  std::string out;
  std::string err;
  std::vector<std::string> system_calls;
};

// Captures both output streams around run. The log and the system calls are read after run has
// returned.
ProgramRun run_program(TestingBackend& backend, FakeSystem& system) {
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  const int status = quillory_app::run::run(backend);
  ProgramRun r{status, backend.log(), testing::internal::GetCapturedStdout(), testing::internal::GetCapturedStderr(),
        system.calls()};
  return r;
}

// The tray as it is logged on creation: its id, then the two menu items with their ids and labels.
const std::string kTray = "create tray tray-1 [show: Show Window] [quit: Quit]";

TEST(StartUp, AssemblesInOrderAndOpensTheWindowBeforeTheHook) {
  FakeSystem system;
  platform::testing::FakeTextRecognizer recognizer;  // no engine is loaded
  TestingBackend backend;
  const ProgramRun r = run_program(backend, system);
  EXPECT_EQ(r.status, TestingBackend::kStillRunning);
  // The event loop, default menu and single-instance check all come before the loop is ready. The
  // window is created before the hot key and the tray.
  EXPECT_EQ(r.log, (std::vector<std::string>{"init event loop", "install default menu for quillory-app",
                                            "single instance app.quillory.desktop", "loop ready",
                                            "create window main", "register hot key 0x22000025", kTray}));
  EXPECT_EQ(r.out, "DEBUG: macOS version 13.0.0\n");
  EXPECT_EQ(r.err, "");
}

TEST(StartUp, TheStartUpHookAsATable) {
  struct Case {
    const char* what;
    std::vector<bool> preflight;
    platform::OsVersion version;
    std::function<void(TestingBackend&)> arrange;
    int status;
    std::vector<std::string> system_calls;
    std::vector<std::string> log_after_window;
    std::string out;
    std::string err;
  };
  // Dialog text for the unsupported case. Its version line must match the scripted 12.6.1.
  const std::string refused = "dialog Quillory \u2014 Unsupported OS\nQuillory requires macOS 13 (Ventura) or later.\n"
                              "Your version: 12.6.1";
  // The preflight script sets what the access check returns, and a false answer leads to one
  // request. The version is queried in every case. Below 13, the program shows the dialog and
  // exits with 1 without registering the hot key. A refused hot key stops before the tray, while a
  // refused tray comes after the hot key; both print the reason on standard error and exit with 1.
  const Case cases[] = {
      {"access granted", {true}, {13, 0, 0}, nullptr, TestingBackend::kStillRunning, {"preflight", "version"},
       {"register hot key 0x22000025", kTray}, "DEBUG: macOS version 13.0.0\n", ""},
      {"access missing: one request", {false}, {14, 2, 1}, nullptr, TestingBackend::kStillRunning,
       {"preflight", "request", "version"}, {"register hot key 0x22000025", kTray}, "DEBUG: macOS version 14.2.1\n", ""},
      {"unsupported system", {false}, {12, 6, 1}, nullptr, 1, {"preflight", "request", "version"},
       {refused, "exit 1"}, "DEBUG: macOS version 12.6.1\n", ""},
      {"hot key refused", {true}, {13, 0, 0},
       [](TestingBackend& b) { b.fail_hot_key_registration("the combination is taken"); }, 1, {"preflight", "version"},
       {"exit 1"}, "DEBUG: macOS version 13.0.0\n",
       "Failed to setup app: error encountered during setup hook: the combination is taken\n"},
      {"tray refused", {true}, {13, 0, 0}, [](TestingBackend& b) { b.fail_tray_creation("no tray service"); }, 1,
       {"preflight", "version"}, {"register hot key 0x22000025", "exit 1"}, "DEBUG: macOS version 13.0.0\n",
       "Failed to setup app: error encountered during setup hook: no tray service\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FakeSystem system;
    platform::testing::FakeTextRecognizer recognizer;  // no engine is loaded
    system.script_preflight(c.preflight);
    system.set_version(c.version);
    TestingBackend backend;
    if (c.arrange) c.arrange(backend);
    const ProgramRun r = run_program(backend, system);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.system_calls, c.system_calls);
    // Only the log after the window's creation is compared.
    auto window = std::find(r.log.begin(), r.log.end(), "create window main");
    ASSERT_NE(window, r.log.end());
    EXPECT_EQ(std::vector<std::string>(window + 1, r.log.end()), c.log_after_window);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, c.err);
  }
}

TEST(StartUp, ASecondLaunchHandsOverWithoutWindowTrayOrHotKey) {
  FakeSystem system;
  platform::testing::FakeTextRecognizer recognizer;  // no engine is loaded
  TestingBackend backend;
  backend.set_running_instance(true);
  // An instance is already running, so this launch hands its arguments and working directory over
  // to it.
  backend.set_launch({"some-file.txt"}, "/home/someone");
  const ProgramRun r = run_program(backend, system);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.log, (std::vector<std::string>{"init event loop", "install default menu for quillory-app",
                                            "hand over to app.quillory.desktop from /home/someone: some-file.txt"}));
  // A second launch makes no access or version checks and prints nothing.
  EXPECT_TRUE(r.system_calls.empty());
  EXPECT_EQ(r.out, "");
}

// Quit right after a press ends the recogniser's work in order: its loading, which a press starts on
// the blocking pool, is over before the program shuts the recogniser down and ends, so that nothing
// of it runs while the process tears its libraries down.
TEST(StartUp, QuitWhileTheRecogniserLoadsShutsItDownOnceLoaded) {
  // A recogniser whose loading takes 300 ms. It records when loading finished and when it was shut
  // down. recognize is not expected to be called here.
  class SlowToLoad final : public platform::TextRecognizer {
   public:
    shell::Result<platform::TextObservations> recognize(const std::string&) override { return shell::fail("unused"); }
    void prepare() override {
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      // prepare and shut_down may run on different threads, so both record under the mutex, and
      // the test reads under it too.
      std::lock_guard lock(mutex);
      life.push_back("loaded");
    }
    bool shut_down() override {
      std::lock_guard lock(mutex);
      life.push_back("shut down");
      return true;
    }
    std::mutex mutex;
    std::vector<std::string> life;
  } recognizer;
  // Installed for the duration of the test, so the program uses this recogniser.
  platform::ScopedTextRecognizer installed(recognizer);
  FakeSystem system;
  TestingBackend backend;
  backend.when_ready([](TestingBackend& b) {
    // The press starts loading, and quit is chosen at once, while loading is still sleeping.
    b.press_hot_key(quillory_app::kCaptureHotKey, shell::KeyState::Pressed);
    b.choose_tray_item("quit");
  });
  const ProgramRun r = run_program(backend, system);
  EXPECT_EQ(r.status, 0);
  std::lock_guard lock(recognizer.mutex);
  // Loaded must come before shut down, even though quit was chosen while loading was under way.
  EXPECT_EQ(recognizer.life, (std::vector<std::string>{"loaded", "shut down"}));
}

// A private folder that cannot be used stops start-up, and the one line says which folder and
// why, so that the user can mend it.
TEST(StartUp, AnUnusablePrivateFolderStopsStartUpWithItsReason) {
  namespace fs = std::filesystem;
  char pattern[] = "/tmp/quillory-startup-XXXXXX";
  const fs::path root = ::mkdtemp(pattern);
  const fs::path runtime = root / "runtime";
  const fs::path home = root / "home";
  const fs::path foreign = root / "foreign";
  // Another user id, used only as the owner that folders are handed to by chown.
  constexpr uid_t kOtherUser = 65534;

  struct Case {
    const char* what;
    bool needs_superuser;  // to give a folder to another user
    bool runtime_folder;   // else the home's cache folder is the base
    std::function<void()> plant;
    std::string reason;
  };
  // The first two cases put a symlink or a file where a folder is expected. The other two give a
  // folder to another user, either directly or through a symlinked cache folder.
  const Case cases[] = {
      {"the temporary folder is a link", false, true,
       [&] {
         fs::create_directories(runtime / "quillory");
         fs::create_directory_symlink(foreign, runtime / "quillory" / "tmp");
       },
       (runtime / "quillory" / "tmp").string() + " is not a directory of this user's own"},
      {"the program's folder is a file", false, true, [&] { std::ofstream(runtime / "quillory") << "x"; },
       (runtime / "quillory").string() + " is not a directory of this user's own"},
      {"the temporary folder is another user's", true, true,
       [&] {
         fs::create_directories(runtime / "quillory" / "tmp");
         ASSERT_EQ(::chown((runtime / "quillory" / "tmp").c_str(), kOtherUser, kOtherUser), 0);
       },
       (runtime / "quillory" / "tmp").string() + " belongs to another user"},
      {"the cache folder links to another user's", true, false,
       [&] {
         fs::create_directories(home);
         ASSERT_EQ(::chown(foreign.c_str(), kOtherUser, kOtherUser), 0);
         fs::create_directory_symlink(foreign, home / ".cache");
       },
       (home / ".cache").string() + " belongs to another user"},
  };
  // The temporary and cache variables are removed and HOME points into the test root. That leaves
  // the runtime folder, or without it the home's cache folder, as the base.
  ScopedVariable tmpdir("TMPDIR", nullptr);
  ScopedVariable cache("XDG_CACHE_HOME", nullptr);
  ScopedVariable home_variable("HOME", home.c_str());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Changing a folder's owner to another user needs the superuser, so those cases are skipped
    // otherwise.
    if (c.needs_superuser && ::geteuid() != 0) continue;
    fs::remove_all(home);  // made by the case that needs one
    // The runtime and foreign folders are recreated empty and private for each case, so one case's
    // leftovers cannot affect the next.
    for (const fs::path& folder : {runtime, foreign}) {
      fs::remove_all(folder);
      fs::create_directory(folder);
      fs::permissions(folder, fs::perms::owner_all);
    }
    // Set only for runtime cases. Without it, the base falls back to the home's cache folder.
    ScopedVariable runtime_variable("XDG_RUNTIME_DIR", c.runtime_folder ? runtime.c_str() : nullptr);
    c.plant();
    FakeSystem system;
    platform::testing::FakeTextRecognizer recognizer;
    TestingBackend backend;
    const ProgramRun r = run_program(backend, system);
    // The expected status 101 and the panic message show that building the context failed. The
    // empty log shows that not even the event loop was initialised.
    EXPECT_EQ(r.status, 101);
    EXPECT_EQ(r.err, "error: the generated context panicked during its creation: " + c.reason + "\n");
    EXPECT_TRUE(r.log.empty());
    EXPECT_EQ(r.out, "");
  }
  fs::remove_all(root);
}

}  // namespace
