#pragma once

#include <vector>

#include "lib/command.hpp"
#include "shell/common/clipboard.hpp"
#include "shell/common/dialogs.hpp"
#include "shell/common/event_relay.hpp"
#include "shell/common/file_watcher.hpp"
#include "shell/common/page_printer.hpp"
#include "shell/common/window.hpp"

namespace inkpress::shell {

// What the shell's own commands work with.
struct ShellFacilities {
  Dialogs& dialogs;
  Clipboard& clipboard;
  EventRelay& events;
  PagePrinter& printer;
  Window& window;
  FileWatcher& watcher;
};

// The shell's own commands, called by the interface like the core's but
// named with the "shell:" prefix; they are not part of the core's table.
//
//   shell:dialog_open     title?, filters?, multiple?, defaultPath?  -> path | [path] | null
//   shell:dialog_save     title?, filters?, defaultPath?             -> path | null
//   shell:dialog_folder   title?, defaultPath?                       -> path | null
//   shell:dialog_message  message, title?, kind?, buttons?           -> accepted (boolean)
//   shell:fs_read_file    path                                       -> Base64 text of the bytes
//   shell:fs_read_file_with_state  path                              -> {data (Base64), state}
//   shell:fs_write_file   path, data (Base64), expected?             -> state of the file written
//   shell:watch_files     paths                                      -> null ("file-changed-on-disk" follows)
//   shell:fs_read_dir     path                                       -> [{name, isDirectory}]
//   shell:recovery_folder                                            -> path (created) of the unsaved texts' folder
//   shell:clipboard_read                                             -> text | null
//   shell:clipboard_write text                                       -> null
//   shell:listen          event                                      -> null (held events follow)
//   shell:print_page      html, pdfPath?                             -> printed (false: cancelled)
//   shell:close_window                                               -> null (the program ends)
//
// A state is the record of state_json; with `expected` a write replaces the
// file only while it is still in that state, and fails with an error ending
// in platform::kChangedOnDiskError otherwise. watch_files watches exactly the
// paths given (an empty list ends all watching).
// Filters are {name, extensions}; kind is "info", "warning" or "error";
// buttons "ok", "okCancel" or "yesNo". A name saved without an extension gets
// the selected filter's (see choose_save_path).
std::vector<Command> shell_command_table(ShellFacilities facilities);

}  // namespace inkpress::shell
