#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "commands/search/matcher.hpp"

namespace inkpress::search {

struct ReplacedText {
  std::string text;
  std::size_t applied = 0;  // matches actually replaced
};

// Replaces the matches found in `text`, last to first, each against its line
// as the replacements after it left it; line terminators stay as they were.
// A match that no longer fits its line is skipped. A range given twice in a
// line is one occurrence and is replaced once, and an empty range is no
// occurrence at all: replacing it would insert text without removing any.
ReplacedText replace_matches(std::string_view text, const std::vector<LineMatches>& lines,
                             std::string_view replacement);

}  // namespace inkpress::search
