/*
 * Parses property values from the command line into the units the documents store. Each helper
 * throws a ToolError that names the property and the form it expected. Lengths, point sizes and
 * percentages go through number_with_unit, which accepts only a finite, non-negative decimal
 * followed by exactly the unit.
 */
#include "measures.hpp"

#include <cctype>
#include <charconv>
#include <cmath>

#include "tool_error.hpp"

namespace officecli {
namespace {

[[noreturn]] void bad_value(std::string_view key, std::string_view value, std::string_view wanted) {
  throw ToolError("property '" + std::string(key) + "' needs " + std::string(wanted) + ", not '" + std::string(value) +
                  "'");
}

// The number in front of a unit; nothing else may follow the unit.
bool number_with_unit(std::string_view value, std::string_view unit, double& number) {
  // A value no longer than its unit, such as "cm" alone, has no number and is rejected.
  if (value.size() <= unit.size() || value.substr(value.size() - unit.size()) != unit) return false;
  const std::string_view digits = value.substr(0, value.size() - unit.size());
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
  // from_chars must use up every character before the unit, so "2.5xcm" fails. isfinite rules out
  // the "inf" and "nan" spellings that from_chars accepts.
  return error == std::errc() && end == digits.data() + digits.size() && std::isfinite(number) && number >= 0;
}

}  // namespace

std::int64_t length_emu(std::string_view key, std::string_view value) {
  struct Unit {
    std::string_view name;
    double emu;
  };
  static constexpr Unit kUnits[] = {{"cm", 360000}, {"mm", 36000}, {"in", 914400}, {"pt", 12700}};
  // The suffixes do not overlap, so the order of trial does not matter. For example, "2cm" gives 2
  // × 360000 = 720000 EMU.
  for (const auto& unit : kUnits) {
    double number = 0;
    // A slide is at most 142 cm across; anything larger is a mistake.
    if (number_with_unit(value, unit.name, number) && number * unit.emu <= 51206400.0)
      return std::llround(number * unit.emu);
  }
  bad_value(key, value, "a length such as 2cm, 15mm, 1in or 10pt (at most 142cm)");
}

int font_size_hundredths(std::string_view key, std::string_view value) {
  double number = 0;
  // A bare number counts as points: "14" parses the same as "14pt".
  const bool parsed = number_with_unit(value, "pt", number) ||
                      (std::from_chars(value.data(), value.data() + value.size(), number).ptr ==
                           value.data() + value.size() &&
                       !value.empty());
  // The negated range test also rejects NaN. For example, "10.5pt" gives 1050.
  if (!parsed || !(number >= 1 && number <= 4000)) bad_value(key, value, "a size from 1pt to 4000pt");
  return static_cast<int>(std::lround(number * 100));
}

std::string hex_colour(std::string_view key, std::string_view value) {
  std::string colour;
  for (char c : value) {
    // Stops at the first non-hex character. The two size checks then reject both short and padded
    // values: "#1A1A2E" leaves the colour empty and fails.
    if (!std::isxdigit(static_cast<unsigned char>(c))) break;
    colour += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  if (colour.size() != 6 || value.size() != 6) bad_value(key, value, "six hexadecimal digits such as 1A1A2E");
  return colour;
}

int percent_thousandths(std::string_view key, std::string_view value) {
  double number = 0;
  // For example, "140%" gives 140000; anything above 1000% is refused.
  if (!number_with_unit(value, "%", number) || number > 1000) bad_value(key, value, "a percentage such as 140%");
  return static_cast<int>(std::lround(number * 1000));
}

bool boolean_value(std::string_view key, std::string_view value) {
  if (value == "true") return true;
  if (value == "false") return false;
  bad_value(key, value, "true or false");
}

std::vector<std::int64_t> length_list_emu(std::string_view key, std::string_view value) {
  std::vector<std::int64_t> lengths;
  std::size_t start = 0;
  for (;;) {
    const auto comma = value.find(',', start);
    // Each comma-separated piece is checked on its own, so an empty piece, as in "2cm,,3cm", fails
    // as a bad length naming the same key.
    lengths.push_back(length_emu(key, value.substr(start, comma == std::string_view::npos ? comma : comma - start)));
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  return lengths;
}

}  // namespace officecli
