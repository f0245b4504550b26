// The hot key: presses only, the registered value compared field by field, one capture at a time.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>


#include "src/capture_trigger.h"
#include "src/run.h"
#include "tests/capture/capture_harness.h"

namespace capture_testing {
namespace {

using quillory_app::CAPTURE_IN_PROGRESS;
using quillory_app::kCaptureHotKey;
using shell::testing::TestingBackend;

const std::string kLaunching = "DEBUG: launching screencapture -i -o -x -> ";
const std::string kDuplicate = "DEBUG: capture already in progress, ignoring duplicate trigger";

std::size_t count_starting_with(const std::vector<std::string>& lines, const std::string& prefix) {
  return static_cast<std::size_t>(
      std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; }));
}

TEST_F(CaptureFixture, ReleaseOfTheHotKeyDoesNothing) {
  install_tool(R"(printf 'png' > "$4")");
  const CaptureRun run = run_program([](TestingBackend& b) {
    b.press_hot_key(kCaptureHotKey, shell::KeyState::Released);
    EXPECT_FALSE(CAPTURE_IN_PROGRESS.load());
  });
  EXPECT_TRUE(run.debug_lines.empty());
  EXPECT_TRUE(run.emissions.empty());
}

TEST_F(CaptureFixture, RegisteredValueDifferingInAnyFieldIsIgnoredSilently) {
  install_tool(R"(printf 'png' > "$4")");
  shell::HotKey other_id = kCaptureHotKey, other_modifiers = kCaptureHotKey, other_key = kCaptureHotKey;
  other_id.id ^= 1;
  other_modifiers.modifiers ^= shell::modifier::kAlt;
  other_key.key = shell::key_code::kKeyA;

  bool accepted_own_value = false;
  const CaptureRun run = run_program([&](TestingBackend& b) {
    for (const shell::HotKey& registered : {other_id, other_modifiers, other_key}) {
      quillory_app::handle_hot_key(*app, kCaptureHotKey, registered, shell::KeyState::Pressed);
      EXPECT_FALSE(CAPTURE_IN_PROGRESS.load());
    }
    // The same value is accepted, so the refusals above are the comparison's.
    quillory_app::handle_hot_key(*app, kCaptureHotKey, kCaptureHotKey, shell::KeyState::Pressed);
    accepted_own_value = CAPTURE_IN_PROGRESS.load();
    wait_for_capture_end(b);
  });

  EXPECT_TRUE(accepted_own_value);
  EXPECT_EQ(run.debug_lines, std::vector<std::string>{kLaunching + capture_file(tmpdir->path()).string()});
}

TEST_F(CaptureFixture, PressesDuringACaptureAreRefusedWithOneLineEach) {
  const auto release = tmpdir->path() / "release";
  // The tool counts its runs and waits, as for a user's selection, until the test releases it.
  install_tool("echo run >> \"${4%/*}/runs\"; while [ ! -e '" + release.string() +
               "' ]; do /bin/sleep 0.02; done; printf 'png' > \"$4\"");
  const auto runs = tmpdir->path() / "runs";

  const CaptureRun run = run_program([&](TestingBackend& b) {
    b.press_hot_key(kCaptureHotKey, shell::KeyState::Pressed);
    ASSERT_TRUE(poll_until(b, [&] { return std::filesystem::exists(runs); }));
    b.press_hot_key(kCaptureHotKey, shell::KeyState::Pressed);
    b.press_hot_key(kCaptureHotKey, shell::KeyState::Pressed);
    EXPECT_TRUE(CAPTURE_IN_PROGRESS.load());
    std::ofstream(release) << "";
    wait_for_capture_end(b);
  });

  EXPECT_EQ(count_starting_with(run.debug_lines, kLaunching), 1u);
  EXPECT_EQ(count_starting_with(run.debug_lines, kDuplicate), 2u);
  // The accepted press had the recogniser load its engines, while the user selects; the refused
  // ones did nothing.
  EXPECT_EQ(recognizer.preparations(), 1);
  std::ifstream counted(runs);
  std::string all((std::istreambuf_iterator<char>(counted)), {});
  EXPECT_EQ(all, "run\n");
  ASSERT_EQ(run.emissions.size(), 1u);
  EXPECT_EQ(run.emissions[0].event, "screenshot-captured");
}

// Whatever the outcome, the flag is free again and the next press starts a new capture.
class NextPress : public CaptureFixture, public ::testing::WithParamInterface<const char*> {};

TEST_P(NextPress, StartsANewCaptureAfterTheOutcome) {
  if (GetParam() != std::string("no tool")) install_tool(GetParam());
  system.script_preflight({false});
  const CaptureRun run = run_program([](TestingBackend& b) {
    capture_once(b);
    capture_once(b);
  });
  EXPECT_EQ(count_starting_with(run.debug_lines, kLaunching), 2u);
  EXPECT_EQ(count_starting_with(run.debug_lines, kDuplicate), 0u);
}

INSTANTIATE_TEST_SUITE_P(Capture, NextPress,
                         ::testing::Values(R"(printf 'png' > "$4")", "exit 0", "exit 1", "kill -KILL $$", "no tool"),
                         [](const auto& info) { return "outcome_" + std::to_string(info.index); });

}  // namespace
}  // namespace capture_testing
