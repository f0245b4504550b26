#pragma once
// The shell speaks JSON with the page: arguments, answers and event payloads.

#include <nlohmann/json.hpp>

namespace shell {
using Json = nlohmann::json;
}
