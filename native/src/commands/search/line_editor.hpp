#pragma once

// Applies replacements to one line, right to left, each against the line as
// the previous replacement left it. "The line" is always what splitting the
// edited text at "\n" would give: a replacement holding "\n" ends it early,
// and a "\r" that comes to stand before the terminator's "\n" joins the
// terminator. The terminator itself is never touched.
//
// The edited end of the line is kept back to front, so that each replacement
// costs the length of what it inserts, however long the line.

#include <cstddef>
#include <string>
#include <string_view>

namespace inkpress::search {

class LineEditor {
 public:
  // `line` without its terminator ("\n", "\r\n", or empty for a last line).
  LineEditor(std::string_view line, std::string_view terminator);

  // Replaces [start, end) of the current line; false, changing nothing, when
  // the range does not lie within it on character boundaries.
  bool replace(std::size_t start, std::size_t end, std::string_view text);

  // Everything before the terminator, edited.
  std::string result() const;

 private:
  std::size_t size() const { return head_.size() + reversed_tail_.size(); }
  char at(std::size_t index) const;
  std::size_t line_length() const;
  bool on_boundary(std::size_t index, std::size_t line_length) const;
  void flatten();

  std::string_view head_;      // untouched start: a view of the original, or of flat_
  std::string reversed_tail_;  // the rest, back to front
  std::string flat_;
  std::string_view terminator_;
  std::size_t first_newline_ = std::string_view::npos;  // inserted by a replacement
};

}  // namespace inkpress::search
