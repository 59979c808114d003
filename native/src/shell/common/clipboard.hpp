#pragma once

#include <optional>
#include <string>

#include "lib/result.hpp"

namespace inkpress::shell {

// The system clipboard's plain text. Calls block the calling worker thread;
// implementations touch the clipboard on the window's thread.
class Clipboard {
 public:
  virtual ~Clipboard() = default;
  // nullopt when the clipboard holds no text.
  virtual Result<std::optional<std::string>> read_text() = 0;
  virtual Status write_text(const std::string& text) = 0;
};

}  // namespace inkpress::shell
