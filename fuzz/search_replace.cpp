// The folder search's matcher and replace on any text: the first byte picks
// the options, the query runs to the first NUL byte, the replacement to the
// second, and the rest is the file. Each match found must lie inside the
// text, and replacing them must keep every line terminator.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "commands/search/matcher.hpp"
#include "commands/search/replacement.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  std::string_view input(reinterpret_cast<const char*>(data + 1), size - 1);
  const auto take = [&input] {
    const auto end = input.find('\0');
    const std::string_view piece = input.substr(0, end);
    input = end == std::string_view::npos ? std::string_view() : input.substr(end + 1);
    return piece;
  };
  inkpress::search::SearchOptions options;
  options.case_sensitive = data[0] & 1;
  options.whole_word = data[0] & 2;
  options.query = std::string(take());
  const std::string_view replacement = take();
  const std::string_view file = input;

  const inkpress::search::Matcher matcher(options);
  const auto lines = matcher.find_in_file(file, {data[0] & 4 ? std::size_t{50} : SIZE_MAX, SIZE_MAX});
  for (const auto& line : lines) {
    if (line.line_offset + line.line.size() > file.size()) std::abort();
    for (const auto& range : line.ranges)
      if (range.start > range.end || range.end > line.line.size()) std::abort();
  }
  const auto replaced = inkpress::search::replace_matches(file, lines, replacement);
  // A match lies inside its line: a replacement without line feeds of its own
  // leaves the text with as many as it had.
  if (replacement.find('\n') == std::string_view::npos &&
      std::count(replaced.text.begin(), replaced.text.end(), '\n') != std::count(file.begin(), file.end(), '\n'))
    std::abort();
  return 0;
}
