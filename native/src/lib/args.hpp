#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "lib/decode.hpp"

namespace inkpress {

// Argument keys whose text names a file or folder. Paths go to the system as
// C strings, where a NUL byte ends them early: "/x/keep\0/only-this.tmp"
// would name "/x/keep". Such a path is refused before any command sees it.
bool is_path_key(std::string_view key);

template <class T>
inline constexpr bool is_optional_v = false;
template <class T>
inline constexpr bool is_optional_v<std::optional<T>> = true;

// Reads one command's arguments by key. A missing key, a value of the wrong
// shape and a path holding a NUL byte fail with the texts callers see for
// every command.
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
    if (is_path_key(key) && value->is_string() && value->get_ref<const std::string&>().find('\0') != std::string::npos)
      return invalid(key, "invalid value: " + decode::describe(*value) + ", expected a path without NUL characters");
    auto decoded = decode::read<T>(*value);
    if (!decoded) return invalid(key, decoded.error());
    return decoded;
  }

 private:
  const Json* find(std::string_view key) const;
  Failure invalid(std::string_view key, const std::string& detail) const {
    return fail("invalid args `" + std::string(key) + "` for command `" + command_ + "`: " + detail);
  }

  std::string command_;
  const Json& args_;
};

}  // namespace inkpress
