#pragma once

#include <gtk/gtk.h>

#include "shell/common/dialogs.hpp"
#include "shell/common/page_printer.hpp"

namespace inkpress::shell::gtk {

// Prints a page with WebKit's own printing, from a web view of its own that
// runs no script and keeps no data. The system print dialog, over `parent`,
// asks where the page goes, proposing the PDF file asked for. Under the
// end-to-end tests, which cannot drive that dialog, `scripted` answers a save
// dialog instead and the page is printed to that PDF file without a dialog.
class WebPagePrinter final : public PagePrinter {
 public:
  WebPagePrinter(GtkWindow* parent, Dialogs* scripted) : parent_(parent), scripted_(scripted) {}
  Result<bool> print_page(const std::string& html, const std::optional<std::string>& pdf_file) override;

 private:
  GtkWindow* parent_;
  Dialogs* scripted_;
};

}  // namespace inkpress::shell::gtk
