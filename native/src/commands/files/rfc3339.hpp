#pragma once

#include <cstdint>
#include <string>

namespace inkpress::files {

// A UTC time as "2024-05-01T08:30:12.345678900+00:00": the fraction is left
// out when zero, else written with 3, 6 or 9 digits, the fewest that hold it.
std::string format_rfc3339_utc(std::int64_t seconds, std::uint32_t nanoseconds);

}  // namespace inkpress::files
