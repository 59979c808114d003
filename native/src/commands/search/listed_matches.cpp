/*
 * Turns a file's matched lines into the result sent to the interface. It caps the listed matches
 * per line and per file, and cuts long lines to a window around each match, with offsets rebased
 * into that window.
 */
#include "commands/search/listed_matches.hpp"

#include <algorithm>

#include "commands/search/text_case.hpp"

namespace inkpress::search {
namespace {

std::uint32_t u32(std::size_t count) { return static_cast<std::uint32_t>(count); }

SearchMatch listed_match(std::uint32_t line_number, std::string_view line, ByteRange range) {
  if (line.size() <= kWholeLine) return SearchMatch{line_number, std::string(line), u32(range.start), u32(range.end)};
  // For a 5000-byte line with a match at [3000, 3004), the window is bytes 2800 to 3204, giving
  // offsets 200 and 204 before trimming.
  std::size_t from = range.start > kLineContext ? range.start - kLineContext : 0;
  std::size_t to = std::min(line.size(), range.end + kLineContext);
  // Inwards to whole characters: the match itself starts and ends on them.
  while (from < range.start && is_continuation_byte(static_cast<unsigned char>(line[from]))) ++from;
  while (to > range.end && to < line.size() && is_continuation_byte(static_cast<unsigned char>(line[to]))) --to;
  return SearchMatch{line_number, std::string(line.substr(from, to - from)), u32(range.start - from),
                     u32(range.end - from)};
}

}  // namespace

std::string listing_limits_note() {
  return "（每个文件最多列出 " + std::to_string(kListedMatches.per_file) + " 处匹配，每行最多 " +
         std::to_string(kListedMatches.per_line) + " 处）";
}

FileSearchResult to_file_result(const CollectedFile& file, const std::vector<LineMatches>& lines) {
  FileSearchResult result{file.text(), file.name(), {}};
  for (const LineMatches& line : lines) {
    const std::size_t listed = std::min(line.ranges.size(), kListedMatches.per_line);
    // The per-file cap is tested before each match, so listing stops at exactly 1000 even partway
    // through a line.
    for (std::size_t i = 0; i < listed && result.matches.size() < kListedMatches.per_file; ++i)
      result.matches.push_back(listed_match(line.line_number, line.line, line.ranges[i]));
  }
  return result;
}

}  // namespace inkpress::search
