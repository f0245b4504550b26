#pragma once
// One command invocation from the page, and the responder that answers it exactly once.

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <string_view>

#include "shell/json.h"
#include "shell/result.h"

namespace shell {

// Carries one answer back to the page. Copies share the answer: the first answer wins and every
// later one is dropped, so a page's promise settles exactly once.
class Responder {
 public:
  using Sink = std::function<void(bool ok, Json value)>;
  explicit Responder(Sink sink);

  void resolve(Json value) const;
  void reject(Json error) const;
  bool answered() const;

 private:
  struct State;
  std::shared_ptr<State> state_;
};

// The argument `name` of `command` as a T, or the error the page receives:
// "invalid args `name` for command `command`: " and what is wrong with it.
template <typename T>
Result<T> argument(const Json& args, std::string_view command, std::string_view name);

struct Invocation {
  std::string command;
  Json args = Json::object();
  std::string window_label;
  std::string origin;
  Responder responder;

  template <typename T>
  Result<T> arg(std::string_view name) const {
    return argument<T>(args, command, name);
  }

  void resolve(Json value) const { responder.resolve(std::move(value)); }
  void reject(Json error) const { responder.reject(std::move(error)); }
  // Answers with the text of an argument or command error.
  void reject(const Error& error) const { responder.reject(error.message); }
};

// "Command NAME not found": the answer for a name nobody handles.
std::string command_not_found(std::string_view name);

namespace detail {
inline Error invalid_arg(std::string_view command, std::string_view name, std::string_view detail) {
  return fail("invalid args `" + std::string(name) + "` for command `" + std::string(command) + "`: " +
              std::string(detail));
}
// The JSON reader's own wording for a value of the wrong type.
inline Error type_mismatch(std::string_view command, std::string_view name, std::string_view expected,
                           const Json& value) {
  return invalid_arg(command, name, "type must be " + std::string(expected) + ", but is " + value.type_name());
}
}  // namespace detail

template <typename T>
Result<T> argument(const Json& args, std::string_view command, std::string_view name) {
  auto it = args.is_object() ? args.find(name) : args.end();
  if (it == args.end()) {
    return detail::invalid_arg(command, name,
                               "command " + std::string(command) + " missing required key " + std::string(name));
  }
  const Json& value = *it;
  if constexpr (std::is_same_v<T, Json>) {
    return value;
  } else if constexpr (std::is_same_v<T, std::string>) {
    if (!value.is_string()) return detail::type_mismatch(command, name, "string", value);
    return value.get<std::string>();
  } else if constexpr (std::is_same_v<T, bool>) {
    if (!value.is_boolean()) return detail::type_mismatch(command, name, "boolean", value);
    return value.get<bool>();
  } else if constexpr (std::is_same_v<T, std::uint64_t> || std::is_same_v<T, std::uint32_t>) {
    if (!value.is_number()) return detail::type_mismatch(command, name, "number", value);
    const bool non_negative_integer =
        value.is_number_unsigned() || (value.is_number_integer() && value.get<std::int64_t>() >= 0);
    // Never cut, round or wrap silently: a negative number, a fraction (1.5, and 1e3, which the
    // reader takes as one) or one that does not fit is refused.
    if (!non_negative_integer || value.get<std::uint64_t>() > std::numeric_limits<T>::max()) {
      return detail::invalid_arg(command, name,
                                 "must be a whole number from 0 to " + std::to_string(std::numeric_limits<T>::max()) +
                                     ", but is " + value.dump());
    }
    return static_cast<T>(value.get<std::uint64_t>());
  } else {
    static_assert(sizeof(T) == 0, "unsupported argument type");
  }
}

}  // namespace shell
