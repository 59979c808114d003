#pragma once

// The pipe tables of a Markdown text, as the Excel export puts them on sheets.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace inkpress::office {

using SheetRow = std::vector<std::string>;
using SheetTable = std::vector<SheetRow>;  // rows may differ in length

// Every run of lines that start and end with "|" is a table; separator lines
// (cells of dashes only) are skipped, empty cells dropped.
std::vector<SheetTable> extract_tables(std::string_view markdown);

// The trimmed piece, or none when it is empty or dashes only.
std::optional<std::string> clean_cell(std::string_view piece);

// Comma-separated text of the table: a cell holding a comma, a double quote
// or a line feed is quoted; no line feed after the last row.
std::string csv_text(const SheetTable& table);

// The sheet of table `index` (from 0): Sheet1, Sheet2, ...
std::string sheet_name(std::size_t index);

}  // namespace inkpress::office
