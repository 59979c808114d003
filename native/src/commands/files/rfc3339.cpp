/*
 * Formats a Unix time as an RFC 3339 UTC timestamp through the std::chrono calendar types.
 */
#include "commands/files/rfc3339.hpp"

#include <chrono>
#include <cstdio>

namespace inkpress::files {

std::string format_rfc3339_utc(std::int64_t seconds, std::uint32_t nanoseconds) {
  using namespace std::chrono;
  const sys_seconds instant{std::chrono::seconds{seconds}};
  // floor, not a cast, keeps times before 1970 on the right day with a non-negative time of day;
  // 90061 s is 1970-01-02 at 01:01:01.
  const auto day = floor<days>(instant);
  const year_month_day date{day};
  const hh_mm_ss time{instant - day};

  char text[64];
  int length = std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02lld", static_cast<int>(date.year()),
                             static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                             static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
                             static_cast<long long>(time.seconds().count()));
  std::string result(text, static_cast<std::size_t>(length));
  if (nanoseconds != 0) {
    // 2000 ns divides by 1000 but not by a million, so it is written ".000002"; 1500 ns needs all
    // nine digits.
    if (nanoseconds % 1'000'000 == 0)
      std::snprintf(text, sizeof text, ".%03u", nanoseconds / 1'000'000);
    else if (nanoseconds % 1'000 == 0)
      std::snprintf(text, sizeof text, ".%06u", nanoseconds / 1'000);
    else
      std::snprintf(text, sizeof text, ".%09u", nanoseconds);
    result += text;
  }
  return result + "+00:00";
}

}  // namespace inkpress::files
