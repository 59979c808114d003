/*
 * Counts the text a reader produces against a per-path allowance and throws ToolError once a
 * request would go past it.
 */
#include "text_budget.hpp"

#include "tool_error.hpp"

namespace officecli {

// most_ >> 20 shows whole megabytes, so the default 64 << 20 reads as 64; a failed call leaves
// left_ as it was.
void TextBudget::spend(std::size_t bytes) {
  if (bytes <= left_) {
    left_ -= bytes;
    return;
  }
  throw ToolError("'" + path_ + "' holds more text than can be read at once (more than " +
                  std::to_string(most_ >> 20) + " MB)");
}

}  // namespace officecli
