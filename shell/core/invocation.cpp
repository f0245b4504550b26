/*
 * Makes sure an invocation is answered at most once, however many times resolve or reject are
 * called. The result goes to the sink given at construction.
 */
#include "shell/invocation.h"

#include <atomic>

namespace shell {

struct Responder::State {
  Sink sink;
  std::atomic<bool> answered{false};
};

Responder::Responder(Sink sink) : state_(std::make_shared<State>()) { state_->sink = std::move(sink); }

void Responder::resolve(Json value) const {
  // The atomic exchange lets only the first caller, on any thread, reach the sink; later resolve
  // or reject calls do nothing.
  if (!state_->answered.exchange(true)) state_->sink(true, std::move(value));
}

void Responder::reject(Json error) const {
  if (!state_->answered.exchange(true)) state_->sink(false, std::move(error));
}

bool Responder::answered() const { return state_->answered.load(); }

std::string command_not_found(std::string_view name) {
  return "Command " + std::string(name) + " not found";
}

}  // namespace shell
