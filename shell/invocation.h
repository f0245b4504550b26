#pragma once
// One command invocation from the page, and the responder that answers it exactly once.

#include <cstdint>
#include <functional>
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

struct Invocation {
  std::string command;
  Json args = Json::object();
  std::string window_label;
  std::string origin;
  Responder responder;

  // The argument `name` as a T, or the "invalid args `name` for command `command`: ..." error.
  template <typename T>
  Result<T> arg(std::string_view name) const;

  void resolve(Json value) const { responder.resolve(std::move(value)); }
  void reject(Json error) const { responder.reject(std::move(error)); }
  // Answers with the text of an argument or command error.
  void reject(const Error& error) const { responder.reject(error.message); }
};

// "Command NAME not found": the answer for a name nobody handles.
std::string command_not_found(std::string_view name);

namespace detail {
// The argument's JSON value, or the invalid-argument error for a missing key.
Result<const Json*> find_arg(const Invocation& invocation, std::string_view name);
// The invalid-argument error with the JSON reader's description of a mismatch.
Error invalid_arg(const Invocation& invocation, std::string_view name, std::string_view detail);
std::string type_mismatch(std::string_view expected, const Json& value);
}  // namespace detail

template <typename T>
Result<T> Invocation::arg(std::string_view name) const {
  auto found = detail::find_arg(*this, name);
  if (!found) return found.error();
  const Json& value = **found;
  if constexpr (std::is_same_v<T, Json>) {
    return value;
  } else if constexpr (std::is_same_v<T, std::string>) {
    if (!value.is_string()) return detail::invalid_arg(*this, name, detail::type_mismatch("string", value));
    return value.get<std::string>();
  } else if constexpr (std::is_same_v<T, bool>) {
    if (!value.is_boolean()) return detail::invalid_arg(*this, name, detail::type_mismatch("boolean", value));
    return value.get<bool>();
  } else if constexpr (std::is_same_v<T, std::uint64_t>) {
    const bool non_negative_integer =
        value.is_number_unsigned() || (value.is_number_integer() && value.get<std::int64_t>() >= 0);
    if (!non_negative_integer) return detail::invalid_arg(*this, name, detail::type_mismatch("number", value));
    return value.get<std::uint64_t>();
  } else {
    static_assert(sizeof(T) == 0, "unsupported argument type");
  }
}

}  // namespace shell
