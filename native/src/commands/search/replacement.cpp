#include "commands/search/replacement.hpp"

#include "commands/search/line_editor.hpp"

namespace inkpress::search {
namespace {

std::string_view terminator_after(std::string_view text, std::size_t line_end) {
  const std::string_view rest = text.substr(line_end);
  if (rest.starts_with("\r\n")) return rest.substr(0, 2);
  if (rest.starts_with("\n")) return rest.substr(0, 1);
  return {};
}

}  // namespace

ReplacedText replace_matches(std::string_view text, const std::vector<LineMatches>& lines,
                             std::string_view replacement) {
  ReplacedText out;
  out.text.reserve(text.size());
  std::size_t copied = 0;
  // An edit changes its own line only (one that inserts "\n" leaves the lines
  // before it in place), so editing the lines first to last gives the same
  // text as editing them last to first.
  for (const LineMatches& line : lines) {
    const std::size_t line_end = line.line_offset + line.line.size();
    LineEditor editor(line.line, terminator_after(text, line_end));
    const ByteRange* previous = nullptr;
    for (auto range = line.ranges.rbegin(); range != line.ranges.rend(); previous = &*range++) {
      if (range->start == range->end) continue;
      if (previous && previous->start == range->start && previous->end == range->end) continue;
      if (editor.replace(range->start, range->end, replacement)) ++out.applied;
    }
    out.text.append(text.substr(copied, line.line_offset - copied));
    out.text += editor.result();
    copied = line_end;
  }
  out.text.append(text.substr(copied));
  return out;
}

}  // namespace inkpress::search
