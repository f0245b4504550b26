// Page messages as the web view delivers them, through the bridge's parser into the whole program
// on the testing backend, its commands and their argument readers. Every message gets exactly one
// answer that the page's transport can read, for the message's own call; only a well-formed
// request is answered with success; no answer and no event the page receives exceeds a bound.
//
// An input holds several messages separated by NUL, which no page message contains (the web view
// hands the text over as a C string), so that a message can reach what an earlier one set up: a
// listener, then an event emitted to it. Each input is a new document in the window, as after a
// reload, of one program that runs for the whole fuzzing session: starting a program per input
// would spend nearly all the time starting threads.

#include <cstdio>
#include <string>

#include "platform/testing/fake_system.h"
#include "platform/testing/fake_text_recognizer.h"
#include "shell/bridge/wire.h"
#include "shell/testing/testing_backend.h"
#include "src/run.h"
#include "tests/fuzz/harness.h"

namespace {

namespace bridge = shell::bridge;
using shell::Json;
using shell::testing::TestingBackend;

constexpr std::size_t kMaxCallIdDigits = 15;

// An answer quotes what the message sent at most twice (a command's name in an argument error),
// each byte at worst as a six-character escape, besides its own words and the capture file.
constexpr std::size_t answer_bound(std::size_t message_size) { return 2 * 6 * message_size + 4096; }

// The program's surroundings: a temporary folder of its own holding a small capture file, nothing
// on the search path (so no opener is ever started), and the "DEBUG: " lines out of the way.
struct Surroundings {
  fuzz::TempFolder temp;
  Surroundings() {
    std::FILE* capture = std::fopen((temp.path() / "quillory_last_capture.png").c_str(), "wb");
    fuzz::require(capture != nullptr && std::fputs("\x89PNG", capture) >= 0 && std::fclose(capture) == 0,
                  "cannot write the capture file");
    std::filesystem::create_directory(temp.path() / "bin");
    ::setenv("TMPDIR", temp.path().c_str(), 1);
    ::setenv("PATH", (temp.path() / "bin").c_str(), 1);
    fuzz::require(std::freopen("/dev/null", "w", stdout) != nullptr, "cannot silence standard output");
  }
};

// The call id a message names on its first line, read independently of the bridge.
std::optional<std::uint64_t> named_call(std::string_view message) {
  const auto newline = message.find('\n');
  if (newline == std::string_view::npos || newline == 0 || newline > kMaxCallIdDigits) return std::nullopt;
  std::uint64_t id = 0;
  for (char c : message.substr(0, newline)) {
    if (c < '0' || c > '9') return std::nullopt;
    id = id * 10 + static_cast<std::uint64_t>(c - '0');
  }
  return id;
}

// "<call id>\n" and a JSON object naming a command, with arguments that are an object if any.
bool well_formed(std::string_view message) {
  if (!named_call(message)) return false;
  const Json body = Json::parse(message.substr(message.find('\n') + 1), nullptr, /*allow_exceptions=*/false);
  if (!body.is_object()) return false;
  const auto cmd = body.find("cmd");
  const auto args = body.find("args");
  return cmd != body.end() && cmd->is_string() && !cmd->get_ref<const std::string&>().empty() &&
         (args == body.end() || args->is_object());
}

void check_answer(std::string_view message, const std::string& answer) {
  fuzz::require(answer.size() <= answer_bound(message.size()), "an answer exceeds its bound");
  const Json envelope = Json::parse(answer, nullptr, /*allow_exceptions=*/false);
  fuzz::require(envelope.is_object() && envelope.size() == 3 && envelope.contains("value") &&
                    envelope.contains("ok") && envelope["ok"].is_boolean(),
                "the answer is not an envelope the page reads");
  const auto call = named_call(message);
  fuzz::require(call ? envelope["id"] == Json(*call) : envelope["id"].is_null(), "the answer names another call");
  if (envelope["ok"].get<bool>()) fuzz::require(well_formed(message), "a malformed message was answered with success");
}

// What the web view's message handler does with one message, with the page's check of the answer.
void page_sends(TestingBackend& backend, std::string_view message) {
  auto request = bridge::parse_request(message);
  if (!request) {
    check_answer(message, bridge::reply(bridge::call_id(message), false, request.error().message));
    return;
  }
  const std::size_t delivered = backend.delivered().size();
  auto answer = backend.invoke("main", std::move(request->command), std::move(request->args));
  fuzz::require(answer.has_value(), "a message got no answer");
  check_answer(message, bridge::reply(request->call_id, answer->ok, answer->value));
  for (std::size_t i = delivered; i < backend.delivered().size(); ++i) {
    const auto& event = backend.delivered()[i];
    fuzz::require(bridge::event_script(event.handler, event.message).size() <= answer_bound(message.size()),
                  "an event exceeds its bound");
  }
}

TestingBackend* running_page = nullptr;

int page_sends_input(const std::uint8_t* data, std::size_t size) {
  const std::string_view input = fuzz::text_of(data, size);
  running_page->load_page("main");
  running_page->forget_observations();
  for (std::size_t start = 0; start <= input.size();) {
    const std::size_t end = std::min(input.find('\0', start), input.size());
    page_sends(*running_page, input.substr(start, end - start));
    start = end + 1;
  }
  return 0;
}

}  // namespace

extern "C" int LLVMFuzzerRunDriver(int* argc, char*** argv, int (*one_input)(const std::uint8_t*, std::size_t));

// libFuzzer runs inside the program, as its page, once the program is up.
int main(int argc, char** argv) {
  const Surroundings surroundings;
  platform::testing::FakeSystem system;
  platform::testing::FakeTextRecognizer recognizer;
  TestingBackend backend;
  int status = 1;
  backend.when_ready([&](TestingBackend& page) {
    running_page = &page;
    status = LLVMFuzzerRunDriver(&argc, &argv, page_sends_input);
  });
  (void)quillory_app::run::run(backend);
  return status;
}
