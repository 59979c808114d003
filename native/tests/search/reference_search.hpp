#pragma once

// Search and replace done the slow, plain way, one line and one character at
// a time with no shortcuts: what the matcher and the replacement must agree
// with whatever their fast paths do.

#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "commands/search/search_types.hpp"
#include "commands/search/text_case.hpp"

namespace inkpress::search::reference {

using Found = std::tuple<std::uint32_t, std::size_t, std::size_t>;  // line, start, end

// For each byte of the lowered line, the character of the line it comes
// from, found by lowering the line one character at a time.
struct CharacterMap {
  std::vector<std::size_t> start, end;
};

inline CharacterMap map_lowered_bytes(std::string_view line, std::size_t lowered_size) {
  CharacterMap map;
  for (std::size_t i = 0; i < line.size();) {
    const std::size_t length = utf8_length(static_cast<unsigned char>(line[i]));
    const std::size_t lowered = lower_case(line.substr(i, length)).size();
    map.start.insert(map.start.end(), lowered, i);
    map.end.insert(map.end.end(), lowered, i + length);
    i += length;
  }
  if (map.start.size() != lowered_size) map = {};  // lowering in context changed a length
  return map;
}

inline std::vector<Found> matches(std::string_view text, const SearchOptions& o) {
  std::vector<Found> out;
  if (o.query.empty()) return out;
  const std::string needle = o.case_sensitive ? o.query : lower_case(o.query);
  std::uint32_t number = 0;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    const bool terminated = end != std::string_view::npos;
    if (!terminated) end = text.size();
    std::string_view line = text.substr(start, end - start);
    if (terminated && line.ends_with('\r')) line.remove_suffix(1);
    start = end + 1;
    ++number;
    const std::string searched = o.case_sensitive ? std::string(line) : lower_case(line);
    const CharacterMap map = map_lowered_bytes(line, searched.size());
    for (std::size_t from = 0, p; (p = searched.find(needle, from)) != std::string::npos;
         from = p + utf8_length(static_cast<unsigned char>(searched[p]))) {
      const std::size_t e = p + needle.size();
      auto word = [&](std::size_t i) { return is_ascii_word_byte(static_cast<unsigned char>(searched[i])); };
      if (o.whole_word && ((p > 0 && word(p - 1)) || (e < searched.size() && word(e)))) continue;
      if (o.case_sensitive) {
        out.emplace_back(number, p, e);
      } else if (map.start.empty()) {
        out.emplace_back(number, SIZE_MAX, SIZE_MAX);  // cannot happen: makes the comparison fail
      } else {
        out.emplace_back(number, map.start[p], map.end[e - 1]);
      }
    }
  }
  return out;
}

// Applies `found` last to first, each against the text as the replacements
// after it left it: split the current text into lines, take the match's
// line, check the range against it, splice. A range given again right after
// itself is the same occurrence and is applied once.
inline std::string replace(std::string text, const std::vector<Found>& found, const std::string& with) {
  for (auto match = found.rbegin(); match != found.rend(); ++match) {
    if (match != found.rbegin() && *match == *std::prev(match)) continue;
    const auto [number, from, to] = *match;
    std::size_t start = 0;
    for (std::uint32_t n = 1; n < number && start != std::string::npos; ++n) {
      start = text.find('\n', start);
      if (start != std::string::npos) ++start;
    }
    if (start == std::string::npos || start >= text.size()) continue;
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos)
      end = text.size();
    else if (end > start && text[end - 1] == '\r')
      --end;
    const std::string_view current(text.data() + start, end - start);
    auto boundary = [&](std::size_t k) {
      return k == current.size() || (k < current.size() && !is_continuation_byte(current[k]));
    };
    if (to > current.size() || !boundary(from) || !boundary(to)) continue;
    text.replace(start + from, to - from, with);
  }
  return text;
}

}  // namespace inkpress::search::reference
