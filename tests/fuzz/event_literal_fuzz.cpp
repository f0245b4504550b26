// An event payload built from the input (strings of any bytes, as paths, recognised text and a
// launch's arguments may carry) becomes the script that hands it to the page: the script is ASCII,
// and the literal in it parses back, as JSON, to the payload — with invalid UTF-8 replaced, and
// nothing else changed.

#include <glib.h>

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "shell/bridge/wire.h"
#include "tests/fuzz/harness.h"

namespace {

using shell::Json;
namespace bridge = shell::bridge;

// Payloads are the program's own values: nested far less deeply than the bridge lets a page nest.
constexpr int kMaxDepth = 32;
constexpr std::size_t kMaxMembers = 16;

// GLib's validator refuses NUL, which JSON carries as "\u0000": each run between NULs is checked.
bool valid_utf8(std::string_view text) {
  for (std::size_t start = 0;;) {
    const std::size_t nul = std::min(text.find('\0', start), text.size());
    if (!g_utf8_validate_len(text.data() + start, nul - start, nullptr)) return false;
    if (nul == text.size()) return true;
    start = nul + 1;
  }
}

// The valid characters of `text` in order, without any replacement character.
std::string valid_characters(std::string_view text) {
  std::string kept;
  for (std::size_t start = 0;;) {
    const std::size_t nul = std::min(text.find('\0', start), text.size());
    gchar* valid = g_utf8_make_valid(text.data() + start, static_cast<gssize>(nul - start));
    for (const gchar* c = valid; *c != '\0'; c = g_utf8_next_char(c))
      if (g_utf8_get_char(c) != 0xfffd) kept.append(c, static_cast<std::size_t>(g_utf8_next_char(c) - c));
    g_free(valid);
    if (nul == text.size()) return kept;
    kept += '\0';
    start = nul + 1;
  }
}

Json payload_from(FuzzedDataProvider& in, int depth) {
  switch (in.ConsumeIntegralInRange(0, depth < kMaxDepth ? 8 : 6)) {
    case 0: return nullptr;
    case 1: return in.ConsumeBool();
    case 2: return in.ConsumeIntegral<std::int64_t>();
    case 3: return in.ConsumeIntegral<std::uint64_t>();
    case 4: {
      // JSON carries no infinity or NaN, and no payload of the program holds one.
      const double number = in.ConsumeFloatingPoint<double>();
      return std::isfinite(number) ? Json(number) : Json(0.5);
    }
    case 5:
    case 6: return in.ConsumeRandomLengthString(256);
    case 7: {
      Json array = Json::array();
      for (std::size_t n = in.ConsumeIntegralInRange<std::size_t>(0, kMaxMembers); n > 0 && in.remaining_bytes() > 0; --n)
        array.push_back(payload_from(in, depth + 1));
      return array;
    }
    default: {
      Json object = Json::object();
      for (std::size_t n = in.ConsumeIntegralInRange<std::size_t>(0, kMaxMembers); n > 0 && in.remaining_bytes() > 0; --n) {
        // Member names are the program's own words: valid UTF-8.
        std::string name = in.ConsumeRandomLengthString(32);
        if (!valid_utf8(name)) name = "member";
        object[name] = payload_from(in, depth + 1);
      }
      return object;
    }
  }
}

// `back` is what the page reads for `sent`: the same value, strings valid UTF-8, and each string
// that was valid already unchanged.
bool reads_as(const Json& sent, const Json& back) {
  if (sent.is_string()) {
    if (!back.is_string()) return false;
    const auto& a = sent.get_ref<const std::string&>();
    const auto& b = back.get_ref<const std::string&>();
    return valid_utf8(b) && (valid_utf8(a) ? a == b : valid_characters(a) == valid_characters(b));
  }
  if (sent.is_array()) {
    if (!back.is_array() || back.size() != sent.size()) return false;
    for (std::size_t i = 0; i < sent.size(); ++i)
      if (!reads_as(sent[i], back[i])) return false;
    return true;
  }
  if (sent.is_object()) {
    if (!back.is_object() || back.size() != sent.size()) return false;
    for (const auto& [name, value] : sent.items()) {
      const auto member = back.find(name);
      if (member == back.end() || !reads_as(value, *member)) return false;
    }
    return true;
  }
  return sent == back;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  const auto handler = in.ConsumeIntegral<std::uint32_t>();
  const Json message{{"event", "deep-link://new-url"}, {"id", 1}, {"payload", payload_from(in, 0)}};

  const std::string script = bridge::event_script(handler, message);
  for (unsigned char c : script) fuzz::require(c < 0x80, "the script is not ASCII");
  const std::string call = "(" + std::to_string(handler) + ", ";
  const auto open = script.find(call);
  fuzz::require(open != std::string::npos && script.ends_with(");"), "the script does not call the listener");
  const auto start = open + call.size();
  const std::string literal = script.substr(start, script.size() - 2 - start);

  const Json back = Json::parse(literal, nullptr, /*allow_exceptions=*/false);
  fuzz::require(!back.is_discarded(), "the literal is not JSON");
  fuzz::require(reads_as(message, back), "the literal reads as another value");
  return 0;
}
