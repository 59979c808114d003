/*
 * Converts between zero-based cell positions and A1-style references, and decides how text typed
 * into a cell is stored and shown as a number. significant_digits is the shared syntax check, used
 * by is_plain_number and shown_number. parse_percentage rebuilds a percentage by moving the
 * decimal point within its text, then hands the result to is_plain_number. percentage_text formats
 * a stored fraction back into a percentage. Nothing keeps state between calls.
 */
#include "cell_values.hpp"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace officecli {

std::string column_letters(int column) {
  std::string letters;
  // Letters form a base-26 count with no zero digit, built from the last letter forward. Column 25
  // gives n 26 and "Z". Column 26 gives n 27, which yields 'A' and then n 1, so "AA".
  for (int n = column + 1; n > 0; n = (n - 1) / 26) letters.insert(letters.begin(), static_cast<char>('A' + (n - 1) % 26));
  return letters;
}

std::string cell_reference(int row, int column) { return column_letters(column) + std::to_string(row + 1); }

std::optional<CellPosition> parse_cell_reference(std::string_view reference) {
  std::size_t i = 0;
  long column = 0;
  // At most three capital letters are read, using the same base-26 count. For example, "XFD" gives
  // 24*676 + 6*26 + 4 = 16384, the last column. Lower case and dollar signs are refused.
  while (i < reference.size() && reference[i] >= 'A' && reference[i] <= 'Z' && i < 3)
    column = column * 26 + (reference[i++] - 'A' + 1);
  long row = 0;
  const std::size_t digits_start = i;
  // Seven digits are enough for 1048576 and keep the value far from overflowing a long. Leading
  // zeros, as in "A01", are accepted.
  while (i < reference.size() && reference[i] >= '0' && reference[i] <= '9' && i - digits_start < 7)
    row = row * 10 + (reference[i++] - '0');
  // Letters and digits must both be present and together fill the whole text. The position must
  // also lie inside the sheet limits.
  if (column == 0 || i == digits_start || i != reference.size() || row < 1 || row > kMaxSheetRows ||
      column > kMaxSheetColumns)
    return std::nullopt;
  return CellPosition{static_cast<int>(row - 1), static_cast<int>(column - 1)};
}

namespace {

// Significant digits of a number's mantissa, or -1 when it is not a plain number.
int significant_digits(std::string_view text) {
  std::size_t i = 0;
  if (i < text.size() && text[i] == '-') ++i;
  const std::size_t integer_start = i;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
  const std::size_t integer_length = i - integer_start;
  // A single zero may start the integer part, but "007" is refused and stays text.
  if (integer_length == 0 || (integer_length > 1 && text[integer_start] == '0')) return -1;
  std::string digits(text.substr(integer_start, integer_length));
  if (i < text.size() && text[i] == '.') {
    const std::size_t fraction_start = ++i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
    // A point must be followed by at least one digit, so "1." is refused.
    if (i == fraction_start) return -1;
    digits += text.substr(fraction_start, i - fraction_start);
  }
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    const std::size_t exponent_start = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
    // An exponent needs one to three digits, after an optional sign.
    if (i == exponent_start || i - exponent_start > 3) return -1;
  }
  if (i != text.size()) return -1;
  const auto first = digits.find_first_not_of('0');
  // Counting runs from the first to the last non-zero digit across the integer and fraction parts.
  // For example, "0.00120" gives 2 and "1200" gives 2, while all zeros count as one digit.
  if (first == std::string::npos) return 1;
  const auto last = digits.find_last_not_of('0');
  return static_cast<int>(last - first + 1);
}

}  // namespace

bool is_plain_number(std::string_view text) {
  const int digits = significant_digits(text);
  if (digits < 0 || digits > 15) return false;
  double value = 0;
  // The syntax is already checked, but parsing still refuses exponents too large for a double. For
  // example, "1e999" is reported by from_chars as out of range.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && std::isfinite(value);
}

std::optional<Percentage> parse_percentage(std::string_view text) {
  if (!text.ends_with('%')) return std::nullopt;
  text.remove_suffix(1);
  while (text.ends_with(' ')) text.remove_suffix(1);
  const bool negative = text.starts_with('-');
  if (negative) text.remove_prefix(1);
  const auto point = text.find('.');
  const std::string_view whole = text.substr(0, point);
  const std::string_view fraction = point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
  const auto all_digits = [](std::string_view digits) {
    return digits.find_first_not_of("0123456789") == std::string_view::npos;
  };
  if (whole.empty() || !all_digits(whole) || !all_digits(fraction) || (point != std::string_view::npos && fraction.empty()))
    return std::nullopt;
  // The digits with the point two places further left, then without the
  // zeros that carry nothing.
  std::string digits = std::string(whole) + std::string(fraction);
  std::ptrdiff_t point_at = static_cast<std::ptrdiff_t>(whole.size()) - 2;
  // Trace for "12.5%": digits are "125" and point_at is 0, so one zero is added in front. "0125"
  // then splits into "0" and "125", giving "0.125" with 1 decimal. Likewise, "3%" gets two zeros,
  // "003", and becomes "0.03".
  if (point_at <= 0) {
    digits.insert(0, static_cast<std::size_t>(1 - point_at), '0');
    point_at = 1;
  }
  std::string stored = digits.substr(0, static_cast<std::size_t>(point_at));
  std::string after = digits.substr(static_cast<std::size_t>(point_at));
  while (!after.empty() && after.back() == '0') after.pop_back();
  const auto first = stored.find_first_not_of('0');
  // Leading zeros of the integer part are dropped, keeping a single zero when nothing else is
  // left. For example, "150%" becomes "1.5".
  stored = first == std::string::npos ? "0" : stored.substr(first);
  if (!after.empty()) stored += "." + after;
  // A negative zero such as "-0%" is stored as "0".
  if (negative && stored != "0") stored.insert(0, "-");
  // The rebuilt text must still pass as a plain number, which refuses more than 15 significant
  // digits.
  if (!is_plain_number(stored)) return std::nullopt;
  return Percentage{stored, static_cast<int>(fraction.size())};
}

std::string percentage_text(double value, int decimals) {
  char buffer[64];
  // The value is multiplied by 100 as a double, and printf rounds it to the given number of
  // places. For example, 0.125 with 1 place gives "12.5%".
  std::snprintf(buffer, sizeof buffer, "%.*f%%", decimals, value * 100);
  return buffer;
}

std::string shown_number(std::string_view stored) {
  const int digits = significant_digits(stored);
  // Plain numbers with up to 15 significant digits are returned untouched, keeping their spelling,
  // such as "1e5".
  if (digits >= 0 && digits <= 15) return std::string(stored);
  double value = 0;
  const auto [end, error] = std::from_chars(stored.data(), stored.data() + stored.size(), value);
  // Text that does not parse entirely as a finite number is returned as given.
  if (error != std::errc() || end != stored.data() + stored.size() || !std::isfinite(value)) return std::string(stored);
  char buffer[32];
  // Other forms are rewritten. For example, "007" becomes "7", and an 18-digit value is cut to 15
  // significant digits.
  std::snprintf(buffer, sizeof buffer, "%.15g", value);
  return buffer;
}

}  // namespace officecli
