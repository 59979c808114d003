#pragma once

// The tables of a Markdown text, as the Excel export puts them on sheets:
// each cell's text as a reader sees it (no link or code markers), the
// alignment row not a row.

#include <string>
#include <string_view>
#include <vector>

namespace inkpress::office {

using SheetRow = std::vector<std::string>;

struct SheetTable {
  std::vector<SheetRow> rows;       // the header first; every row as long as the header
  std::vector<std::string> align;   // per column: "left", "center", "right" or empty

  bool operator==(const SheetTable&) const = default;
};

// Every table of the document, also those inside lists and quotes, in order.
std::vector<SheetTable> extract_tables(std::string_view markdown);

// Comma-separated text of the rows: a cell holding a comma, a double quote
// or a line feed is quoted; no line feed after the last row.
std::string csv_text(const std::vector<SheetRow>& rows);

// The import's property aligning the columns ("align=left,,right"), or
// empty when no column is aligned.
std::string align_property(const SheetTable& table);

// The sheet of table `index` (from 0): Sheet1, Sheet2, ...
std::string sheet_name(std::size_t index);

}  // namespace inkpress::office
