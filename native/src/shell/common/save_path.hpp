#pragma once

#include <optional>
#include <string>

#include "lib/result.hpp"
#include "shell/common/dialogs.hpp"

namespace inkpress::shell {

// The name a save dialog's answer stands for: a name without an extension,
// chosen while a filter was selected, gets that filter's first extension
// ("notes" under "Markdown" (md) is "notes.md"). Any other answer, and any
// answer under a filter for every file ("*"), stays as it is.
std::string with_filter_extension(const std::string& path, const FileFilter* filter);

// Shows the save dialog and answers the completed path, or nothing when it
// was cancelled. The desktop's chooser adds no extension itself, and it asks
// before replacing only the name as typed: when the completed name names an
// existing entry, ask here, and on "no" show the dialog again, proposing the
// completed name.
Result<std::optional<std::string>> choose_save_path(Dialogs& dialogs, SaveFileRequest request);

}  // namespace inkpress::shell
