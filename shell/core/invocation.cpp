#include "shell/invocation.h"

#include <atomic>

namespace shell {

struct Responder::State {
  Sink sink;
  std::atomic<bool> answered{false};
};

Responder::Responder(Sink sink) : state_(std::make_shared<State>()) { state_->sink = std::move(sink); }

void Responder::resolve(Json value) const {
  if (!state_->answered.exchange(true)) state_->sink(true, std::move(value));
}

void Responder::reject(Json error) const {
  if (!state_->answered.exchange(true)) state_->sink(false, std::move(error));
}

bool Responder::answered() const { return state_->answered.load(); }

std::string command_not_found(std::string_view name) {
  return "Command " + std::string(name) + " not found";
}

namespace detail {

Error invalid_arg(const Invocation& invocation, std::string_view name, std::string_view detail) {
  return fail("invalid args `" + std::string(name) + "` for command `" + invocation.command + "`: " +
              std::string(detail));
}

Result<const Json*> find_arg(const Invocation& invocation, std::string_view name) {
  if (invocation.args.is_object()) {
    auto it = invocation.args.find(name);
    if (it != invocation.args.end()) return &*it;
  }
  return invalid_arg(invocation, name,
                     "command " + invocation.command + " missing required key " + std::string(name));
}

// The JSON reader's own wording for a value of the wrong type.
std::string type_mismatch(std::string_view expected, const Json& value) {
  return "type must be " + std::string(expected) + ", but is " + value.type_name();
}

}  // namespace detail
}  // namespace shell
