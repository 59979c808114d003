#pragma once

// Markdown as the flat list of paragraphs the Word export adds one by one.
// A line classifier, not a Markdown parser: a line's kind shows only through
// a prefix character and bold or italic.

#include <string>
#include <string_view>
#include <vector>

namespace inkpress::office {

struct DocElement {
  std::string parent = "/body";
  std::string type = "paragraph";
  std::vector<std::string> props;  // KEY=VALUE, the text first

  bool operator==(const DocElement&) const = default;
};

// One element per non-empty line (two for a heading: the bold title and a
// one-space spacer); fence lines are dropped. Never fails.
std::vector<DocElement> markdown_to_elements(std::string_view markdown);

}  // namespace inkpress::office
