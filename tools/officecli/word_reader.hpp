#pragma once

#include <nlohmann/json.hpp>

namespace officecli {

class Package;

// The text of a Word document as {"elements": [...]} in document order:
// "heading" (with "level"), "paragraph", "list-item", "ordered-list-item",
// "table" (with "rows") and "code-block", as any producer marks them.
nlohmann::ordered_json describe_word(const Package& package);

}  // namespace officecli
