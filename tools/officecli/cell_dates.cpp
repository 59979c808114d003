#include "cell_dates.hpp"

#include <cctype>
#include <cmath>
#include <cstdio>

namespace officecli {

bool is_date_format(int format_id, std::string_view code) {
  if ((format_id >= 14 && format_id <= 22) || (format_id >= 27 && format_id <= 36) ||
      (format_id >= 45 && format_id <= 47) || (format_id >= 50 && format_id <= 58))
    return true;
  if (format_id < 164) return false;
  bool quoted = false;
  int bracket = 0;
  for (std::size_t i = 0; i < code.size(); ++i) {
    const char c = code[i];
    if (c == '"') quoted = !quoted;
    if (quoted || c == '"') continue;
    if (c == '\\' || c == '_' || c == '*') {
      ++i;
      continue;
    }
    if (c == '[') ++bracket;
    if (c == ']' && bracket > 0) --bracket;
    if (bracket > 0) continue;
    const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower == 'd' || lower == 'm' || lower == 'y' || lower == 'h' || lower == 's') return true;
  }
  return false;
}

std::string date_text(double serial, bool from_1904) {
  if (!std::isfinite(serial) || serial < 0 || serial >= 2958466) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.15g", serial);
    return buffer;
  }
  long days = static_cast<long>(std::floor(serial));
  long seconds = std::lround((serial - static_cast<double>(days)) * 86400.0);
  if (seconds >= 86400) ++days, seconds -= 86400;
  // Serial 1 is 1 January 1900 in the default system, which also counts a
  // 29 February 1900 that never was (serial 60); the 1904 system starts at 0.
  long z = from_1904 ? days - 24107 : days < 60 ? days - 25568 : days - 25569;  // days since 1970-01-01
  // Days to a civil date (Howard Hinnant's algorithm).
  z += 719468;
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
  if (days == 0 && !from_1904) {
    std::snprintf(buffer, sizeof buffer, "%02d:%02d:%02d", h, mi, se);
  } else if (seconds == 0) {
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", y, mo, d);
  } else {
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d", y, mo, d, h, mi, se);
  }
  return buffer;
}

}  // namespace officecli
