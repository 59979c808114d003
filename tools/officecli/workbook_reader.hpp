#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace officecli {

class Package;

// The named sheet (the first one when no name is given) as
// {"sheet": NAME, "blocks": [{"type": "table", "rows": [...]}]}: the rows of
// its used range, every cell as text, empty cells as empty texts, numbers as
// written and dates as ISO dates.
nlohmann::ordered_json describe_workbook(const Package& package, const std::optional<std::string>& sheet_name);

}  // namespace officecli
