#pragma once

// Finds the occurrences of a literal in the text of one file, line by line.
//
// Lines end at "\n"; a "\r" just before it belongs to the terminator, and a
// final terminator does not start an extra empty line. Within a line every
// occurrence is reported, overlapping ones included. Case-insensitive search
// compares the lowered line with the lowered query and reports each
// occurrence at the characters of the line it was lowered from ("CAFÉ" for
// the query "café"), so no two occurrences share a range.
//
// The whole buffer is first scanned for places where the query could occur;
// only the lines holding such a place are split out and searched. Lowering a
// line through ICU is needed only for lines outside ASCII.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "commands/search/literal_finder.hpp"
#include "commands/search/search_types.hpp"
#include "commands/search/text_case.hpp"

namespace inkpress::search {

struct ByteRange {
  std::size_t start = 0;
  std::size_t end = 0;
};

// The matches of one line.
struct LineMatches {
  std::uint32_t line_number = 0;  // from 1
  std::size_t line_offset = 0;    // where the line starts in the text
  std::string_view line;          // without its terminator
  std::vector<ByteRange> ranges;  // in the order found
};

// How many matches a search looks for before it stops: the first ones of a
// file, and of each line. Unlimited unless set.
struct MatchLimits {
  std::size_t per_file = SIZE_MAX;
  std::size_t per_line = SIZE_MAX;
};

class Matcher {
 public:
  explicit Matcher(const SearchOptions& options);

  // `text` must be valid UTF-8.
  std::vector<LineMatches> find(std::string_view text, MatchLimits limits = {}) const;

  // A file's bytes: nothing matches unless they are valid UTF-8, which is
  // checked only once a line that could match has been found.
  std::vector<LineMatches> find_in_file(std::string_view bytes, MatchLimits limits = {}) const;

 private:
  enum class Utf8 { Checked, Unchecked };
  std::vector<LineMatches> scan(std::string_view text, Utf8 checked, MatchLimits limits) const;
  bool every_line_may_match(std::string_view text) const;
  void match_line(std::string_view line, std::size_t limit, std::vector<ByteRange>& out) const;
  void search_line(std::string_view searched, const LoweredText* lowered, const LiteralFinder& needle,
                   std::size_t limit, std::vector<ByteRange>& out) const;

  SearchOptions options_;
  bool never_matches_ = false;
  // The needle (the query, lowered when case-insensitive) in the searched
  // text, and, when it is ASCII, in ASCII lines ignoring ASCII case.
  std::optional<LiteralFinder> needle_;
  std::optional<LiteralFinder> ascii_needle_;
  // A part of the needle that every matching line holds, exactly or ignoring
  // ASCII case; without one, every line is searched.
  std::optional<LiteralFinder> anchor_;
  // Characters that lower to ASCII can make a line match without holding an
  // ASCII anchor; a file holding one has every line searched.
  std::vector<LiteralFinder> lowering_to_ascii_;
};

}  // namespace inkpress::search
