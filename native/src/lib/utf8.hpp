#pragma once

#include <string>
#include <string_view>

namespace inkpress {

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool is_valid_utf8(std::string_view bytes);

// Replaces every ill-formed sequence by U+FFFD (paths from the file system).
std::string to_valid_utf8(std::string_view bytes);

// The text without the white space (Unicode's White_Space, as U+3000 and
// U+00A0 besides the ASCII kinds) at its start and end.
std::string_view trim_white_space(std::string_view text);

// Characters (code points) of UTF-8 text; a stray byte counts as one.
std::size_t character_count(std::string_view text);

// The text up to and without its character number `count` (all of it when shorter).
std::string_view first_characters(std::string_view text, std::size_t count);

inline constexpr const char* kInvalidUtf8Error = "stream did not contain valid UTF-8";

}  // namespace inkpress
