#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace officecli {

// True when a number format shows its number as a date or a time: one of the
// built-in date formats, or a format code with day, month, year, hour or
// second fields outside quoted text and brackets.
bool is_date_format(int format_id, std::string_view format_code);

// A date serial number as "YYYY-MM-DD", "HH:MM:SS" or both; the text of the
// number when it cannot be a date.
std::string date_text(double serial, bool from_1904);

// The serial number of a date written "YYYY-MM-DD" (from 1900-03-01 on, where
// the two day counts agree); nothing for any other text or a day that does
// not exist.
std::optional<long> date_serial(std::string_view text);

}  // namespace officecli
