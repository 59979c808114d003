#pragma once

#include <gtk/gtk.h>

#include "shell/common/dialogs.hpp"

namespace inkpress::shell::gtk {

// GTK's file choosers and message dialogs, modal to the main window. They
// open on the window's thread without a nested main loop: the page and
// running commands go on while a dialog is shown.
class DesktopDialogs final : public Dialogs {
 public:
  explicit DesktopDialogs(GtkWindow* parent);

  Result<std::optional<std::vector<std::string>>> open_files(const OpenFileRequest& request) override;
  Result<std::optional<SaveChoice>> save_file(const SaveFileRequest& request) override;
  Result<std::optional<std::string>> choose_folder(const FolderRequest& request) override;
  Result<bool> show_message(const MessageRequest& request) override;

 private:
  // Read and cleared on the window's thread only: null once the window is
  // destroyed, when dialogs open without a parent.
  GtkWindow* parent_;
};

}  // namespace inkpress::shell::gtk
