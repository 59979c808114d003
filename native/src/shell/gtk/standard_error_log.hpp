#pragma once

#include <filesystem>

#include "lib/result.hpp"

namespace inkpress::shell::gtk {

// From now on, everything written to standard error — the program's
// diagnostic lines and those of the web view's processes, which inherit it —
// is also appended to `log`, and still reaches where standard error went
// before (a terminal, the session's journal). A log grown past 1 MiB is moved
// to "<log>.1" first, so the last runs stay and the file stays small. The
// folder is made, closed to other users.
Status copy_standard_error_to(const std::filesystem::path& log);

// Waits a moment for lines written just before the end to reach the log.
void finish_standard_error_log();

}  // namespace inkpress::shell::gtk
