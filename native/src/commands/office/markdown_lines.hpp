#pragma once

#include <string_view>
#include <vector>

namespace inkpress::office {

// The lines of a text: each ends at a line feed, which is not part of it, nor
// is a carriage return just before the line feed; a line feed at the very end
// starts no further line, so an empty text has no lines.
std::vector<std::string_view> split_lines(std::string_view text);

}  // namespace inkpress::office
