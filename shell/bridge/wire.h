#pragma once
// The command bridge's wire rules, free of any toolkit: what a page message must look like, which
// pages may send one, and the texts that carry answers and events back to the page.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "shell/json.h"
#include "shell/result.h"

namespace shell::bridge {

// A message larger than this is answered with an error and never parsed.
inline constexpr std::size_t kMaxMessageBytes = 1 << 20;
// Arrays and objects nested deeper than this are refused while parsing: writing such a value out
// again (an answer, an event's payload) would need a level of stack for each.
inline constexpr int kMaxNesting = 128;

// One invocation as the page sent it: "<call id>\n<JSON {cmd, args}>".
struct Request {
  std::uint64_t call_id = 0;
  std::string command;
  Json args = Json::object();
};

// The origin of a page with this URI when it is served on the shell's own scheme, else nothing.
std::optional<std::string> own_origin(std::string_view uri);

// The call id of a message, when its first line holds one; readable even when the rest is not.
std::optional<std::uint64_t> call_id(std::string_view message);

// The request in `message`, or the error the page receives for it.
Result<Request> parse_request(std::string_view message);

// The answer text for call `id` (absent when the message carried none).
std::string reply(std::optional<std::uint64_t> id, bool ok, const Json& value);

// The script that hands an event message to the page's listener `handler`.
std::string event_script(std::uint32_t handler, const Json& message);

// JSON text that is also a safe JavaScript literal: ASCII only, invalid UTF-8 replaced.
std::string to_script_literal(const Json& value);

}  // namespace shell::bridge
