#pragma once

#include <string>

#include "lib/command.hpp"

namespace inkpress::files {

// Makes the writes of one file through `command` apply in the order they
// were called, whichever name (a link, a relative path) each call uses for
// the file named by its argument `path_key`. Without it a large write sent
// first could finish after a small one sent next, leaving the older content.
Command in_write_order(Command command, const std::string& path_key);

}  // namespace inkpress::files
