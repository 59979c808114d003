#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace officecli {

// The closing run of a Word main part as this tool writes it: the body's
// section properties, then the ends of the body and of the document, with
// nothing in between. New paragraphs go right before it.
struct BodyEnd {
  std::size_t at = 0;  // where the run starts: the insertion point
  std::string prefix;  // the namespace prefix its elements carry ("w:", or "")
};

// The closing run that `text` ends with; nothing when the text ends any other
// way (whitespace between the elements, a body without section properties),
// in which case the whole part has to be read to find where paragraphs go.
std::optional<BodyEnd> find_body_end(std::string_view text);

}  // namespace officecli
