/*
 * Converts between spreadsheet date serial numbers and date text, and decides whether a cell's
 * number format shows a date or a time. date_text and date_serial both do civil-date arithmetic on
 * days counted from 1970-01-01, then shift by the workbook's starting day. date_serial only
 * accepts dates where the 1900 system counts real days, so it never meets that system's extra leap
 * day. The functions keep no state and can be called in any order.
 */
#include "cell_dates.hpp"

#include <cctype>
#include <cmath>
#include <cstdio>

namespace officecli {

bool is_date_format(int format_id, std::string_view code) {
  // Built-in format ids in these ranges are date or time formats whatever their code says. Any
  // other id below 164 is a built-in format that is not a date, so only custom formats reach the
  // scan of their code.
  if ((format_id >= 14 && format_id <= 22) || (format_id >= 27 && format_id <= 36) ||
      (format_id >= 45 && format_id <= 47) || (format_id >= 50 && format_id <= 58))
    return true;
  if (format_id < 164) return false;
  bool quoted = false;
  int bracket = 0;
  for (std::size_t i = 0; i < code.size(); ++i) {
    const char c = code[i];
    // A quote switches literal text on or off. The quote characters and everything between them
    // are skipped, so a quoted "Day" does not count.
    if (c == '"') quoted = !quoted;
    if (quoted || c == '"') continue;
    // A backslash escapes the next character, and _ and * each take a padding character after
    // them. That next character is literal and is skipped, so \d is not a day field.
    if (c == '\\' || c == '_' || c == '*') {
      ++i;
      continue;
    }
    // Bracketed sections are skipped. The closing bracket is counted down before the check, so
    // scanning starts again right after it.
    if (c == '[') ++bracket;
    if (c == ']' && bracket > 0) --bracket;
    if (bracket > 0) continue;
    const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower == 'd' || lower == 'm' || lower == 'y' || lower == 'h' || lower == 's') return true;
  }
  return false;
}

std::string date_text(double serial, bool from_1904) {
  // NaN, infinity, negative values and values at or past the upper bound come back as the plain
  // number with 15 significant digits.
  if (!std::isfinite(serial) || serial < 0 || serial >= 2958466) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.15g", serial);
    return buffer;
  }
  long days = static_cast<long>(std::floor(serial));
  // Rounding to whole seconds can reach a full day. For example, serial 1.9999999 gives 86400
  // seconds, which rolls over to the next day at 00:00:00.
  long seconds = std::lround((serial - static_cast<double>(days)) * 86400.0);
  if (seconds >= 86400) ++days, seconds -= 86400;
  // Serial 1 is 1 January 1900 in the default system, which also counts a
  // 29 February 1900 that never was (serial 60); the 1904 system starts at 0.
  long z = from_1904 ? days - 24107 : days < 60 ? days - 25568 : days - 25569;  // days since 1970-01-01
  // Days to a civil date (Howard Hinnant's algorithm).
  z += 719468;
  // Trace for serial 25569 in the 1900 system: z = 719468, era 4, doe 135080, yoe 369, doy 306, mp
  // 10, which gives day 1, month 1, year 1970. Serial 60 lands on 1900-02-28, the same day as
  // serial 59.
  const long era = (z >= 0 ? z : z - 146096) / 146097;
  const long doe = z - era * 146097;
  const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const long mp = (5 * doy + 2) / 153;
  const long day = doy - (153 * mp + 2) / 5 + 1;
  const long month = mp < 10 ? mp + 3 : mp - 9;
  const long year = yoe + era * 400 + (month <= 2 ? 1 : 0);

  const int y = static_cast<int>(year), mo = static_cast<int>(month), d = static_cast<int>(day);
  const int h = static_cast<int>(seconds / 3600), mi = static_cast<int>(seconds / 60 % 60), se = static_cast<int>(seconds % 60);
  char buffer[64];
  // Day 0 of the 1900 system has no real date, so a bare time such as 0.5 prints as 12:00:00. In
  // the 1904 system, day 0 is 1904-01-01 and prints as a date.
  if (days == 0 && !from_1904) {
    std::snprintf(buffer, sizeof buffer, "%02d:%02d:%02d", h, mi, se);
  } else if (seconds == 0) {
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", y, mo, d);
  } else {
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d", y, mo, d, h, mi, se);
  }
  return buffer;
}

std::optional<long> date_serial(std::string_view text) {
  // Only the exact ten-character shape YYYY-MM-DD is accepted, and every other position must be a
  // digit.
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  long parts[3] = {0, 0, 0};
  const std::size_t starts[3] = {0, 5, 8}, lengths[3] = {4, 2, 2};
  for (int i = 0; i < 3; ++i)
    for (std::size_t k = starts[i]; k < starts[i] + lengths[i]; ++k) {
      if (text[k] < '0' || text[k] > '9') return std::nullopt;
      parts[i] = parts[i] * 10 + (text[k] - '0');
    }
  const long year = parts[0], month = parts[1], day = parts[2];
  // February allows 29 here so that the leap-year test below makes the final decision.
  static constexpr int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12 || day < 1 || day > kDays[month - 1]) return std::nullopt;
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  if (month == 2 && day == 29 && !leap) return std::nullopt;
  // Dates before 1900-03-01 are refused because, for them, the count below would give one more
  // than their serial.
  if (year < 1900 || year > 9999 || (year == 1900 && month < 3)) return std::nullopt;
  // Days from the civil date (Howard Hinnant's algorithm), then from the
  // spreadsheet's day 0 (1899-12-30 once past its 29 February 1900).
  const long y = month <= 2 ? year - 1 : year;
  const long era = y / 400;
  const long yoe = y - era * 400;
  const long doy = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
  const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  const long since_1970 = era * 146097 + doe - 719468;
  // Trace for 1970-01-01: y 1969, era 4, yoe 369, doy 306, doe 135080, so since_1970 is 0 and the
  // result is 25569.
  return since_1970 + 25569;
}

}  // namespace officecli
