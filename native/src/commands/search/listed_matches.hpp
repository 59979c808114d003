#pragma once

// How the matches of a file are listed in a result. A list holds the first
// matches of each file and of each line only, and a long line is sent as the
// stretch around each match: a one-line file of minified text with a common
// query would otherwise copy its whole line once per match, which grows with
// the square of its length.

#include <cstddef>
#include <string>
#include <vector>

#include "commands/search/file_collection.hpp"
#include "commands/search/matcher.hpp"
#include "commands/search/search_types.hpp"

namespace inkpress::search {

inline constexpr MatchLimits kListedMatches{.per_file = 1000, .per_line = 100};

// Lines up to this many bytes are sent whole; a longer one as the match and
// up to kLineContext bytes on either side, cut on character boundaries.
inline constexpr std::size_t kWholeLine = 1000;
inline constexpr std::size_t kLineContext = 200;

// What the progress status line says of the limits.
std::string listing_limits_note();

// The file's result with every match of `lines` within kListedMatches; the
// offsets of each match index the `line_text` it is sent with.
FileSearchResult to_file_result(const CollectedFile& file, const std::vector<LineMatches>& lines);

}  // namespace inkpress::search
