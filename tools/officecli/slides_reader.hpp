#pragma once

#include <nlohmann/json.hpp>

namespace officecli {

class Package;

// The slides of a presentation as {"slides": [{"title": ..., "content": [...]}]}:
// the title placeholder's text, and every other paragraph of text in shape
// order (a table row as its cells joined by " | "). A slide without a title
// has no "title" key. With depth 1 only the titles are given.
nlohmann::ordered_json describe_slides(const Package& package, int depth);

}  // namespace officecli
