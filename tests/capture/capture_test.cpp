// The capture routine's outcomes, each with a fake capture tool on PATH and a TMPDIR of its own.

#include <gtest/gtest.h>

#include <fstream>

#include "src/run.h"
#include "tests/capture/capture_harness.h"
#include "tests/support/eventually.h"

namespace capture_testing {
namespace {

using shell::testing::TestingBackend;

// The window operations expected whenever a capture ends by bringing the main window back.
const std::vector<std::string> kShowMain = {"show main", "unminimize main", "set_focus main"};

// One row of the outcome table. The expected log is window followed by the emit lines the flags
// imply.
struct Outcome {
  const char* name;
  const char* tool;                  // the fake tool's script; nullptr: no tool on PATH
  // For example, {false, true} makes the first preflight answer false and every later one true,
  // which lets a request be followed by a successful recheck.
  std::vector<bool> preflight;       // the system double's answers in order, the last repeating
  std::string last_line;             // after the launching line; empty: none
  std::vector<std::string> window;   // window operations, in order
  std::vector<std::string> access;   // the permission calls
  bool captured;                     // "screenshot-captured" with the path
  bool failed;                       // "capture-failed"
};

// Makes gtest print a parameter by its row name.
void PrintTo(const Outcome& outcome, std::ostream* os) { *os << outcome.name; }

// The fake writes the arguments it received beside the capture file, then acts.
const std::string kRecordArguments = R"(printf '%s\n' "$@" > "${4%/*}/arguments"; )";

class CaptureOutcome : public CaptureFixture, public ::testing::WithParamInterface<Outcome> {};

TEST_P(CaptureOutcome, ReportsAsTheOutcomeTableSays) {
  const Outcome& outcome = GetParam();
  if (outcome.tool != nullptr) install_tool(kRecordArguments + outcome.tool);
  system.script_preflight(outcome.preflight);
  const auto file = capture_file(tmpdir->path());
  // A stale capture, so the test can tell whether it was removed before the tool ran.
  std::ofstream(file) << "the previous capture";

  const CaptureRun run = run_program([](TestingBackend& b) { capture_once(b); });

  // The launch line always comes first and carries the output path.
  std::vector<std::string> lines = {"DEBUG: launching screencapture -i -o -x -> " + file.string()};
  if (!outcome.last_line.empty()) lines.push_back(outcome.last_line);
  EXPECT_EQ(run.debug_lines, lines);

  std::vector<std::string> log = outcome.window;
  if (outcome.captured) log.push_back("emit screenshot-captured " + shell::Json(file.string()).dump());
  if (outcome.failed) log.push_back("emit capture-failed \"SCREEN_RECORDING_PERMISSION\"");
  EXPECT_EQ(run.log, log);
  EXPECT_EQ(run.system_calls, outcome.access);

  std::vector<shell::testing::Emission> expected;
  if (outcome.captured) expected.push_back({"screenshot-captured", file.string()});
  if (outcome.failed) expected.push_back({"capture-failed", "SCREEN_RECORDING_PERMISSION"});
  ASSERT_EQ(run.emissions.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(run.emissions[i].event, expected[i].event);
    EXPECT_EQ(run.emissions[i].payload, expected[i].payload);
  }

  // The old capture is gone before the tool starts, whatever the tool does.
  if (!outcome.captured) {
    EXPECT_FALSE(std::filesystem::exists(file));
  }
  if (outcome.tool != nullptr) {
    std::ifstream arguments(tmpdir->path() / "arguments");
    std::string all((std::istreambuf_iterator<char>(arguments)), {});
    // The tool must receive exactly four arguments: the three flags and the output path.
    EXPECT_EQ(all, "-i\n-o\n-x\n" + file.string() + "\n");
  }
}

const char* const kStatus1 = "DEBUG: screencapture exited with status: exit status: 1";

// Rows with access still missing run preflight, request, then preflight again, and the last false
// answer repeats, so capture-failed is emitted. If the second preflight answers true, nothing is
// emitted. A cancelled capture (exit 0 without a file) and a missing tool show no window and make
// no permission calls.
INSTANTIATE_TEST_SUITE_P(
    Capture, CaptureOutcome,
    ::testing::Values(
        Outcome{"writes_the_file", R"(printf 'png' > "$4")", {true}, "", kShowMain, {}, true, false},
        Outcome{"exits_0_without_a_file", "exit 0", {true},
                "DEBUG: screencapture exited 0 but no file was written (cancelled)", {}, {}, false, false},
        Outcome{"fails_with_access_granted", "exit 1", {true}, kStatus1, kShowMain, {"preflight"}, false, false},
        Outcome{"fails_with_access_granted_on_request", "exit 1", {false, true}, kStatus1, kShowMain,
                {"preflight", "request", "preflight"}, false, false},
        Outcome{"fails_with_access_still_missing", "exit 1", {false}, kStatus1, kShowMain,
                {"preflight", "request", "preflight"}, false, true},
        Outcome{"killed_by_a_signal", "kill -KILL $$", {true},
                "DEBUG: screencapture exited with status: signal: 9 (SIGKILL)", kShowMain, {"preflight"}, false, false},
        Outcome{"not_on_the_search_path", nullptr, {true},
                "DEBUG: failed to execute screencapture: No such file or directory (os error 2)", {}, {}, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CaptureFixture, PathOfANonUtf8TemporaryDirectoryCarriesReplacementCharacters) {
  // The leaf is not valid UTF-8, so the reported path differs from the real one.
  TempDir odd("caf\xE9-\xE2\x82");
  ScopedEnv tmp("TMPDIR", odd.path().string());
  install_tool(R"(printf 'png' > "$4")");

  const CaptureRun run = run_program([](TestingBackend& b) { capture_once(b); });

  // The expected path is the leaf with each invalid sequence replaced by a replacement character,
  // as both the payload and the launch line carry it.
  const std::string lossy = (odd.path().parent_path() / "caf\xEF\xBF\xBD-\xEF\xBF\xBD").string() +
                            "/quillory_last_capture.png";
  ASSERT_EQ(run.emissions.size(), 1u);
  EXPECT_EQ(run.emissions[0].payload, lossy);
  EXPECT_EQ(run.debug_lines, std::vector<std::string>{"DEBUG: launching screencapture -i -o -x -> " + lossy});
  // The tool wrote under the real path, which the payload no longer names.
  EXPECT_TRUE(std::filesystem::exists(capture_file(odd.path())));
  EXPECT_FALSE(std::filesystem::exists(lossy));
}

// Alive, and not merely waiting to be collected.
bool running(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string all((std::istreambuf_iterator<char>(stat)), {});
  const auto end_of_name = all.rfind(')');
  return end_of_name != std::string::npos && all.size() > end_of_name + 2 && all[end_of_name + 2] != 'Z';
}

pid_t read_pid(const std::filesystem::path& file) {
  // Stays 0 if the file is missing or holds no number.
  pid_t pid = 0;
  std::ifstream(file) >> pid;
  return pid;
}

TEST_F(CaptureFixture, EndingTheProgramDuringACaptureStopsTheToolAndWhatItStarted) {
  // The tool waits, as for a user's selection, with a child of its own.
  install_tool(R"(echo $$ > "${4%/*}/tool.pid"; /bin/sleep 60 & echo $! > "${4%/*}/child.pid"; wait; )"
               R"(echo ended > "${4%/*}/ended")");
  const auto dir = tmpdir->path();

  const CaptureRun run = run_program([&](TestingBackend& b) {
    b.press_hot_key(quillory_app::kCaptureHotKey, shell::KeyState::Pressed);
    // Waiting for child.pid ensures both the tool and its child exist before the program ends.
    ASSERT_TRUE(poll_until(b, [&] { return read_pid(dir / "child.pid") != 0; }));
  });  // the program ends here, the tool still waiting

  // "ended" is written only if the tool's wait returns normally. Its absence shows the tool was
  // stopped rather than awaited.
  EXPECT_FALSE(std::filesystem::exists(dir / "ended")) << "the program waited for the tool to end by itself";
  for (const char* name : {"tool.pid", "child.pid"}) {
    const pid_t pid = read_pid(dir / name);
    EXPECT_TRUE(test_support::eventually([&] { return !running(pid); })) << name;
  }
  // The launch line, then the stop line, and no emission.
  ASSERT_EQ(run.debug_lines.size(), 2u);
  EXPECT_EQ(run.debug_lines[1], "DEBUG: screencapture stopped: the program is quitting");
  EXPECT_TRUE(run.emissions.empty());
}

TEST_F(CaptureFixture, WithoutTMPDIRTheCaptureGoesToAFolderOnlyTheUserCanEnter) {
  TempDir runtime;  // private, as the session's runtime folder is
  // This sets TMPDIR to empty rather than unsetting it. The program is expected to treat that like
  // no TMPDIR.
  ScopedEnv unset("TMPDIR", "");
  ScopedEnv session("XDG_RUNTIME_DIR", runtime.path().string());
  install_tool(R"(printf 'png' > "$4")");

  const CaptureRun run = run_program([](TestingBackend& b) { capture_once(b); });

  const auto folder = runtime.path() / "quillory" / "tmp";
  ASSERT_EQ(run.emissions.size(), 1u);
  EXPECT_EQ(run.emissions[0].payload, capture_file(folder).string());
  EXPECT_TRUE(std::filesystem::exists(capture_file(folder)));
  // Masked with all, the folder's permissions must be exactly 0700, with no group or other bits.
  EXPECT_EQ(std::filesystem::status(folder).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_all);
}

}  // namespace
}  // namespace capture_testing
