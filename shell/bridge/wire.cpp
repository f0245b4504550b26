/*
 * Decodes page messages for the command bridge and writes the texts sent back. parse_request caps
 * the size, reads the decimal call id before the first newline through call_id, then parses the
 * rest as JSON under a nesting limit and takes `cmd` and `args`. Every outgoing text passes
 * through to_script_literal.
 */
#include "shell/bridge/wire.h"

#include <charconv>

#include "shell/origin.h"

namespace shell::bridge {
namespace {

// Fifteen digits reach at most 999,999,999,999,999, which is below 2^53, so no accepted id is
// rounded in the page.
constexpr std::size_t kMaxCallIdDigits = 15;  // stays exact as a JavaScript number

}  // namespace

std::optional<std::string> own_origin(std::string_view uri) {
  if (!uri.starts_with(kAppOrigin)) return std::nullopt;
  const std::string_view rest = uri.substr(kAppOrigin.size());
  // "quillory-app://localhost.evil" or "...localhost:8080" is another origin.
  if (!rest.empty() && rest.front() != '/' && rest.front() != '?' && rest.front() != '#') return std::nullopt;
  return std::string(kAppOrigin);
}

std::optional<std::uint64_t> call_id(std::string_view message) {
  const auto newline = message.find('\n');
  // Refused: no newline, an empty first line, or more than fifteen characters before the newline.
  if (newline == std::string_view::npos || newline == 0 || newline > kMaxCallIdDigits) return std::nullopt;
  std::uint64_t id = 0;
  const char* first = message.data();
  const char* last = first + newline;
  auto [end, error] = std::from_chars(first, last, id);
  // An end short of the newline means a non-digit: "12a\n{}" reads 12 and is refused. A leading
  // sign or space is refused too.
  if (error != std::errc() || end != last) return std::nullopt;
  return id;
}

Result<Request> parse_request(std::string_view message) {
  if (message.size() > kMaxMessageBytes) {
    return fail("bridge message too large: " + std::to_string(message.size()) + " bytes, at most " +
                std::to_string(kMaxMessageBytes));
  }
  const auto id = call_id(message);
  if (!id) return fail("bridge message without a call id");
  const std::string_view body = message.substr(message.find('\n') + 1);
  bool too_deep = false;
  // `depth` counts the containers around the one that starts; once too deep, the rest is dropped.
  auto limit_nesting = [&too_deep](int depth, Json::parse_event_t event, Json&) {
    const bool starts = event == Json::parse_event_t::object_start || event == Json::parse_event_t::array_start;
    // With kMaxNesting 128, the 129th nested bracket arrives with depth 128 and sets the flag.
    // From then on every event returns false and is discarded.
    if (starts && depth >= kMaxNesting) too_deep = true;
    return !too_deep;
  };
  Json parsed = Json::parse(body, limit_nesting, /*allow_exceptions=*/false);
  if (too_deep) return fail("bridge message nested too deeply: more than " + std::to_string(kMaxNesting) + " levels");
  if (parsed.is_discarded()) return fail("bridge message is not JSON");
  if (!parsed.is_object()) return fail("bridge message must be a JSON object");
  auto cmd = parsed.find("cmd");
  if (cmd == parsed.end() || !cmd->is_string() || cmd->get_ref<const std::string&>().empty()) {
    return fail("bridge message needs a command name `cmd` (a non-empty string)");
  }
  Request request{*id, cmd->get<std::string>(), Json::object()};
  // `args` may be left out, giving an empty object; `null` or an array is refused.
  if (auto args = parsed.find("args"); args != parsed.end()) {
    if (!args->is_object()) return fail("the arguments `args` of command " + request.command + " must be an object");
    request.args = std::move(*args);
  }
  return request;
}

std::string to_script_literal(const Json& value) {
  return value.dump(-1, ' ', /*ensure_ascii=*/true, Json::error_handler_t::replace);
}

std::string reply(std::optional<std::uint64_t> id, bool ok, const Json& value) {
  Json envelope{{"id", id ? Json(*id) : Json(nullptr)}, {"ok", ok}, {"value", value}};
  return to_script_literal(envelope);
}

std::string event_script(std::uint32_t handler, const Json& message) {
  return "window.__QUILLORY_IPC__ && window.__QUILLORY_IPC__.runCallback(" + std::to_string(handler) + ", " +
         to_script_literal(message) + ");";
}

}  // namespace shell::bridge
