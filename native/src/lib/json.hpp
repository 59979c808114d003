#pragma once

#include <nlohmann/json.hpp>

namespace inkpress {

// Records cross the command boundary with a fixed key order, so every JSON
// value the core builds keeps keys in insertion order.
using Json = nlohmann::ordered_json;

}  // namespace inkpress
