#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace officecli {

// Rows and columns count from 0 here; references ("B7") from 1 and "A".
inline constexpr int kMaxSheetRows = 1048576;
inline constexpr int kMaxSheetColumns = 16384;

std::string column_letters(int column);
std::string cell_reference(int row, int column);

struct CellPosition {
  int row;
  int column;
};
// "B7" → row 6, column 1; nothing for anything else.
std::optional<CellPosition> parse_cell_reference(std::string_view reference);

// True for a decimal number a spreadsheet holds exactly as written: an
// optional minus, digits without a leading zero, an optional fraction and
// exponent, at most 15 significant digits. Anything else ("007", "1,5",
// a long account number) stays text.
bool is_plain_number(std::string_view text);

// A percentage as written in a table ("12.5%", "-3 %"): the number it stands
// for ("0.125"), moved two places in its decimal text so that no binary
// rounding creeps in, and the decimals it was written with.
struct Percentage {
  std::string stored;
  int decimals = 0;
};
std::optional<Percentage> parse_percentage(std::string_view text);

// A stored fraction shown as a percentage with `decimals` places ("12.5%").
std::string percentage_text(double value, int decimals);

// A stored number as a spreadsheet shows it: as written when it has at most
// 15 significant digits, otherwise rounded to 15.
std::string shown_number(std::string_view stored);

}  // namespace officecli
