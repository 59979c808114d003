/*
 * Splits delimited text into rows of cells in one pass: a small state machine tracks whether the
 * scanner is inside a quoted cell and whether the current cell has begun, and cell or row
 * separators flush the cell or row built so far.
 */
#include "delimited_text.hpp"

namespace officecli {

Rows parse_delimited(std::string_view text, char cell_separator, char row_separator) {
  Rows rows;
  // Empty text gives no rows at all, not one row holding one empty cell.
  if (text.empty()) return rows;
  std::vector<std::string> row;
  std::string cell;
  bool quoted = false;
  bool cell_started = false;  // an opening quote is only one at the start of a cell
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quoted) {
      // Inside quotes, a doubled quote adds one quote and skips the second; for example "a""b"
      // gives a"b.
      if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
        cell += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        cell += c;
      }
    } else if (c == '"' && !cell_started) {
      quoted = true;
      cell_started = true;
    } else if (c == cell_separator) {
      row.push_back(std::move(cell));
      cell.clear();
      cell_started = false;
    } else if (c == row_separator) {
      // With '\n' rows, "x\r\n" gives the cell "x".
      if (row_separator == '\n' && !cell.empty() && cell.back() == '\r' && !quoted) cell.pop_back();
      row.push_back(std::move(cell));
      rows.push_back(std::move(row));
      row.clear();
      cell.clear();
      cell_started = false;
    } else {
      cell += c;
      cell_started = true;
    }
  }
  // The last row is added unless the text ended on a row separator that already closed it:
  // "a\nb\n" and "a\nb" both give two rows, while "a," gives one row ["a", ""].
  const bool ended_by_separator = text.back() == row_separator && !quoted && row.empty() && cell.empty();
  if (!ended_by_separator) {
    if (row_separator == '\n' && !cell.empty() && cell.back() == '\r') cell.pop_back();
    row.push_back(std::move(cell));
    rows.push_back(std::move(row));
  }
  return rows;
}

}  // namespace officecli
