/*
 * Gives the interface's names for message kinds and button sets, and builds the file-dialog globs
 * that match an extension in any letter case.
 */
#include "shell/common/dialogs.hpp"

#include <cctype>

namespace inkpress::shell {

// Info falls out of the switch to the shared return, so a value outside the enum is also named
// "info".
std::string_view name_of(MessageKind kind) {
  switch (kind) {
    case MessageKind::Warning:
      return "warning";
    case MessageKind::Error:
      return "error";
    case MessageKind::Info:
      break;
  }
  return "info";
}

// Ok falls through in the same way, so a value outside the enum is named "ok".
std::string_view name_of(MessageButtons buttons) {
  switch (buttons) {
    case MessageButtons::OkCancel:
      return "okCancel";
    case MessageButtons::YesNo:
      return "yesNo";
    case MessageButtons::Ok:
      break;
  }
  return "ok";
}

std::string extension_glob(const std::string& extension) {
  if (extension == "*") return "*";
  std::string glob = "*.";
  // The byte is read as unsigned so isalpha, tolower and toupper never see a negative value.
  // Letters become a bracket pair of both cases and other bytes pass through: "md2" gives
  // "*.[mM][dD]2".
  for (unsigned char c : extension) {
    if (std::isalpha(c)) {
      glob += '[';
      glob += static_cast<char>(std::tolower(c));
      glob += static_cast<char>(std::toupper(c));
      glob += ']';
    } else {
      glob += static_cast<char>(c);
    }
  }
  return glob;
}

}  // namespace inkpress::shell
