#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace officecli {

// Property values with their units, checked; a bad value names its property.

// "2cm", "15mm", "1.5in" or "10pt" in English Metric Units (360000 per cm).
std::int64_t length_emu(std::string_view key, std::string_view value);

// "14pt" (or "14") in hundredths of a point, as DrawingML counts font sizes.
int font_size_hundredths(std::string_view key, std::string_view value);

// Six hexadecimal digits without "#", returned in capitals.
std::string hex_colour(std::string_view key, std::string_view value);

// "140%" in thousandths of a per cent, as DrawingML counts line spacing.
int percent_thousandths(std::string_view key, std::string_view value);

// "true" or "false".
bool boolean_value(std::string_view key, std::string_view value);

// One length or several separated by commas.
std::vector<std::int64_t> length_list_emu(std::string_view key, std::string_view value);

}  // namespace officecli
