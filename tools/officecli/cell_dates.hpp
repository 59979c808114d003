#pragma once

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

}  // namespace officecli
