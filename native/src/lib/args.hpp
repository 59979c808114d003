#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "lib/decode.hpp"

namespace inkpress {

template <class T>
inline constexpr bool is_optional_v = false;
template <class T>
inline constexpr bool is_optional_v<std::optional<T>> = true;

// Reads one command's arguments by key. A missing key and a value of the
// wrong shape fail with the texts callers see for every command.
class ArgReader {
 public:
  ArgReader(std::string_view command, const Json& args) : command_(command), args_(args) {}

  template <class T>
  Result<T> read(std::string_view key) const {
    const Json* value = find(key);
    if (!value) {
      if constexpr (is_optional_v<T>) return T{};
      return fail("command " + command_ + " missing required key " + std::string(key));
    }
    auto decoded = decode::read<T>(*value);
    if (!decoded)
      return fail("invalid args `" + std::string(key) + "` for command `" + command_ + "`: " + decoded.error());
    return decoded;
  }

 private:
  const Json* find(std::string_view key) const;

  std::string command_;
  const Json& args_;
};

}  // namespace inkpress
