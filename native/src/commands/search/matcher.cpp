#include "commands/search/matcher.hpp"

#include <unicode/utf8.h>

#include <algorithm>
#include <cstring>

#include "commands/search/text_case.hpp"
#include "lib/utf8.hpp"

namespace inkpress::search {
namespace {

constexpr std::size_t npos = std::string_view::npos;

// The longest run of characters of the lowered needle that a lowered line
// can only hold where the line itself holds them, ignoring ASCII case: ASCII
// characters, and characters that nothing else lowers to.
std::string_view anchor_of(std::string_view needle) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(needle.data());
  const auto size = static_cast<std::int32_t>(needle.size());
  std::string_view best;
  std::int32_t run_start = 0;
  for (std::int32_t i = 0; i < size;) {
    const std::int32_t at = i;
    UChar32 c;
    U8_NEXT(bytes, i, size, c);
    const bool anchors = c >= 0 && (c < 0x80 || lowers_only_from_itself(static_cast<char32_t>(c)));
    if (!anchors) run_start = i;
    const std::int32_t run_end = anchors ? i : at;
    if (run_end - run_start > static_cast<std::int32_t>(best.size()))
      best = needle.substr(static_cast<std::size_t>(run_start), static_cast<std::size_t>(run_end - run_start));
  }
  return best;
}

}  // namespace

Matcher::Matcher(const SearchOptions& options) : options_(options) {
  const std::string& query = options_.query;
  // Lines never hold a "\n", so a query holding one cannot match.
  never_matches_ = query.empty() || query.find('\n') != std::string::npos;
  if (never_matches_) return;

  if (options_.case_sensitive) {
    needle_.emplace(query, LiteralFinder::Case::Exact);
    anchor_ = needle_;
    return;
  }
  const std::string needle = lower_case(query);
  needle_.emplace(needle, LiteralFinder::Case::Exact);
  if (is_ascii(needle)) ascii_needle_.emplace(needle, LiteralFinder::Case::FoldAscii);
  const std::string_view anchor = anchor_of(needle);
  if (anchor.empty()) return;
  anchor_.emplace(anchor, LiteralFinder::Case::FoldAscii);
  if (!std::all_of(anchor.begin(), anchor.end(), [](char b) { return static_cast<unsigned char>(b) >= 0x80; })) {
    for (const std::string& character : non_ascii_lowering_to_ascii())
      lowering_to_ascii_.emplace_back(character, LiteralFinder::Case::Exact);
  }
}

std::vector<LineMatches> Matcher::find(std::string_view text, MatchLimits limits) const {
  return scan(text, Utf8::Checked, limits);
}

std::vector<LineMatches> Matcher::find_in_file(std::string_view bytes, MatchLimits limits) const {
  return scan(bytes, Utf8::Unchecked, limits);
}

bool Matcher::every_line_may_match(std::string_view text) const {
  if (!anchor_) return true;
  if (lowering_to_ascii_.empty() || is_ascii(text)) return false;
  return std::any_of(lowering_to_ascii_.begin(), lowering_to_ascii_.end(),
                     [text](const LiteralFinder& character) { return character.find(text) != npos; });
}

std::vector<LineMatches> Matcher::scan(std::string_view text, Utf8 checked, MatchLimits limits) const {
  std::vector<LineMatches> found;
  if (never_matches_ || limits.per_file == 0) return found;
  std::size_t left = limits.per_file;
  const bool every_line = every_line_may_match(text);
  const char* data = text.data();

  std::size_t next_line = 0;      // start of the first line not yet looked at
  std::size_t counted_until = 0;  // line numbers are counted up to here
  std::uint32_t line_number = 1;  // of the line starting at counted_until
  while (next_line < text.size() && left > 0) {
    const std::size_t hit = every_line ? next_line : anchor_->find(text, next_line);
    if (hit == npos) break;
    if (checked == Utf8::Unchecked) {
      if (!is_valid_utf8(text)) return {};
      checked = Utf8::Checked;
    }
    std::size_t line_start = next_line;
    if (const void* before = ::memrchr(data + next_line, '\n', hit - next_line))
      line_start = static_cast<std::size_t>(static_cast<const char*>(before) - data) + 1;
    const void* newline = std::memchr(data + hit, '\n', text.size() - hit);
    const std::size_t line_end = newline ? static_cast<std::size_t>(static_cast<const char*>(newline) - data) : text.size();
    const bool has_crlf = newline && line_end > line_start && data[line_end - 1] == '\r';
    const std::string_view line = text.substr(line_start, line_end - line_start - (has_crlf ? 1 : 0));

    line_number += static_cast<std::uint32_t>(std::count(data + counted_until, data + line_start, '\n'));
    counted_until = line_start;
    std::vector<ByteRange> ranges;
    match_line(line, std::min(left, limits.per_line), ranges);
    left -= ranges.size();
    if (!ranges.empty()) found.push_back(LineMatches{line_number, line_start, line, std::move(ranges)});
    next_line = line_end + 1;
  }
  return found;
}

void Matcher::match_line(std::string_view line, std::size_t limit, std::vector<ByteRange>& out) const {
  if (limit == 0) return;
  if (options_.case_sensitive) return search_line(line, nullptr, *needle_, limit, out);
  if (!is_ascii(line)) {
    const LoweredText lowered(line);
    return search_line(lowered.text(), &lowered, *needle_, limit, out);
  }
  // An ASCII line lowers to itself with A-Z folded, at the same offsets.
  if (ascii_needle_) search_line(line, nullptr, *ascii_needle_, limit, out);
}

// Every occurrence of the needle in `searched` (the line, or the line
// `lowered`), overlapping ones included: the next search starts one
// character after the previous occurrence's start. Occurrences in a lowered
// line are reported at the characters of the line they come from.
void Matcher::search_line(std::string_view searched, const LoweredText* lowered, const LiteralFinder& needle,
                          std::size_t limit, std::vector<ByteRange>& out) const {
  for (std::size_t start = 0, at; out.size() < limit && (at = needle.find(searched, start)) != npos;
       start = at + utf8_length(static_cast<unsigned char>(searched[at]))) {
    const ByteRange found{at, at + needle.size()};
    if (options_.whole_word) {
      const unsigned char before = found.start == 0 ? ' ' : static_cast<unsigned char>(searched[found.start - 1]);
      const unsigned char after = found.end == searched.size() ? ' ' : static_cast<unsigned char>(searched[found.end]);
      if (is_ascii_word_byte(before) || is_ascii_word_byte(after)) continue;
    }
    if (!lowered) {
      out.push_back(found);
      continue;
    }
    const auto [source_start, source_end] = lowered->source_range(found.start, found.end);
    out.push_back(ByteRange{source_start, source_end});
  }
}

}  // namespace inkpress::search
