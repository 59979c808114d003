#pragma once

#include "shell/common/clipboard.hpp"

namespace inkpress::shell::gtk {

// The desktop's clipboard (CLIPBOARD selection), used on the window's thread.
class DesktopClipboard final : public Clipboard {
 public:
  Result<std::optional<std::string>> read_text() override;
  Status write_text(const std::string& text) override;
};

}  // namespace inkpress::shell::gtk
