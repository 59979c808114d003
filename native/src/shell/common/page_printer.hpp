#pragma once

#include <optional>
#include <string>

#include "lib/result.hpp"

namespace inkpress::shell {

// Prints a standalone HTML page (an export) through the system's print
// dialog: the way to a PDF when no browser can print one. Calls block the
// calling worker thread until the dialog is answered and the page printed;
// implementations show the page and the dialog on the window's thread.
class PagePrinter {
 public:
  virtual ~PagePrinter() = default;
  // `pdf_file`: the dialog proposes printing to this PDF file. false when
  // the user cancelled the dialog.
  virtual Result<bool> print_page(const std::string& html, const std::optional<std::string>& pdf_file) = 0;
};

}  // namespace inkpress::shell
