#pragma once

#include <string>

#include "lib/result.hpp"

namespace inkpress::shell {

// Where the interface keeps the unsaved text of its documents between runs:
// "inkpress/recovery" in the user's data folder, which is $XDG_DATA_HOME when
// that is an absolute path and ~/.local/share otherwise. Either variable may
// be null (unset).
std::string recovery_folder_path(const char* data_home, const char* home);

// Creates the folder and its parents (only the user may enter the ones made)
// and yields its path, or says what could not be created and why.
Result<std::string> prepare_recovery_folder(const std::string& path);

// The folder named by this process's environment, created.
Result<std::string> prepare_recovery_folder();

}  // namespace inkpress::shell
