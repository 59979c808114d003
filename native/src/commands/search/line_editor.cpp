#include "commands/search/line_editor.hpp"

#include "commands/search/text_case.hpp"

namespace inkpress::search {
namespace {

constexpr std::size_t npos = std::string_view::npos;

void append_reversed(std::string& out, std::string_view text) { out.append(text.rbegin(), text.rend()); }

}  // namespace

LineEditor::LineEditor(std::string_view line, std::string_view terminator) : head_(line), terminator_(terminator) {}

char LineEditor::at(std::size_t index) const {
  if (index < head_.size()) return head_[index];
  return reversed_tail_[reversed_tail_.size() - 1 - (index - head_.size())];
}

std::size_t LineEditor::line_length() const {
  const std::size_t newline = first_newline_ != npos ? first_newline_ : terminator_.empty() ? npos : size();
  if (newline == npos) return size();
  // A "\r" directly before the "\n" belongs to the terminator; when the
  // terminator is "\r\n" its own "\r" is the one.
  const bool own_carriage_return = first_newline_ == npos && terminator_ == "\r\n";
  if (!own_carriage_return && newline > 0 && at(newline - 1) == '\r') return newline - 1;
  return newline;
}

bool LineEditor::on_boundary(std::size_t index, std::size_t line_length) const {
  return index == line_length || !is_continuation_byte(static_cast<unsigned char>(at(index)));
}

void LineEditor::flatten() {
  std::string whole(head_);
  append_reversed(whole, reversed_tail_);
  flat_ = std::move(whole);
  head_ = flat_;
  reversed_tail_.clear();
}

bool LineEditor::replace(std::size_t start, std::size_t end, std::string_view text) {
  const std::size_t length = line_length();
  if (start > end || end > length || !on_boundary(start, length) || !on_boundary(end, length)) return false;
  // A range starting inside text inserted before (overlapping matches placed
  // out of order) edits the tail; make it plain text first.
  if (start > head_.size()) flatten();

  if (end <= head_.size()) {
    append_reversed(reversed_tail_, head_.substr(end));
  } else {
    reversed_tail_.resize(reversed_tail_.size() - (end - head_.size()));
  }
  append_reversed(reversed_tail_, text);
  head_ = head_.substr(0, start);

  // Any newline lay at or after `end` (the line stops before it).
  if (const std::size_t inserted = text.find('\n'); inserted != npos)
    first_newline_ = start + inserted;
  else if (first_newline_ != npos)
    first_newline_ = first_newline_ - (end - start) + text.size();
  return true;
}

std::string LineEditor::result() const {
  std::string line(head_);
  append_reversed(line, reversed_tail_);
  return line;
}

}  // namespace inkpress::search
