// The bytes a later launch sends to the running instance, through the hand-over decoder: refused,
// incomplete, or decoded into arguments that encode to exactly these bytes. A decoded message
// read in pieces is incomplete until its last byte, never refused on the way.

#include <string>

#include "shell/single_instance/single_instance.h"
#include "tests/fuzz/harness.h"

namespace {

using shell::single_instance::decode_launch;

bool incomplete(std::string_view bytes) {
  const auto decoded = decode_launch(bytes);
  return decoded.ok() && !decoded->has_value();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes = fuzz::text_of(data, size);
  const auto decoded = decode_launch(bytes);
  if (!decoded) {
    fuzz::require(!decoded.error().message.empty(), "a refusal without a reason");
    return 0;
  }
  if (!decoded->has_value()) {
    fuzz::require(bytes.size() <= shell::single_instance::kMaxLaunchBytes, "an oversized message is still awaited");
    return 0;
  }
  const shell::single_instance::Launch& launch = **decoded;
  fuzz::require(shell::single_instance::encode_launch(launch.arguments, launch.cwd) == bytes,
                "the decoded launch encodes to other bytes");
  // The listener decodes after every read: the pieces of a whole message must all wait for more.
  for (std::size_t cut : {std::size_t{0}, size / 3, size / 2, size - 1})
    fuzz::require(incomplete(bytes.substr(0, cut)), "a part of a whole message was not awaited");
  return 0;
}
