#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace inkpress {

// File contents cross the bridge as standard Base64 text (with "=" padding):
// JSON cannot carry arbitrary bytes.
std::string base64_encode(std::string_view bytes);

// nullopt for anything that is not padded standard Base64.
std::optional<std::string> base64_decode(std::string_view text);

}  // namespace inkpress
