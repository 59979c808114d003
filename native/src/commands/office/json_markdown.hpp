#pragma once

// The tool's JSON descriptions of Word, Excel and PowerPoint files turned into
// Markdown. Several shapes are accepted, and anything else is shown as text,
// so an unexpected answer still gives the user something to work with.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace inkpress::office {

// Objects keep their keys in sorted order: walking an object's values, and
// writing one back as text, follows that order.
using ToolJson = nlohmann::json;

std::string json_to_markdown(const ToolJson& value);
std::string elements_to_markdown(const ToolJson& elements);
std::string block_to_markdown(const ToolJson& block);

struct DetectedHeading {
  int level;  // 1 to 3
  std::string title;
  bool operator==(const DetectedHeading&) const = default;
};

// Short lines, and lines opened by Chinese ordinal numbering ("一、", "（一）"), are titles.
std::optional<DetectedHeading> detect_heading(std::string_view text);

// Every non-empty string inside, trimmed, in order (object values by key).
std::vector<std::string> collect_text(const ToolJson& value);

// The answer of "get" for a presentation: slides as headings and lists; an
// answer that is not JSON is shown in a code block.
std::string presentation_to_markdown(std::string_view answer);

}  // namespace inkpress::office
