#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace officecli {

using Rows = std::vector<std::vector<std::string>>;

// Cells in rows, quoted as in CSV: a cell that starts with a double quote runs
// to the closing quote and may hold both separators and line breaks; a doubled
// quote inside it is one quote. A carriage return before a row separator is
// dropped, and a row separator at the very end starts no further row.
Rows parse_delimited(std::string_view text, char cell_separator, char row_separator);

}  // namespace officecli
