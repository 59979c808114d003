#pragma once

// The shell's commands that hand an exported file, or the folder it is in,
// to the system's default program:
//
//   shell:open_path        path  -> null
//   shell:show_in_folder   path  -> null (the folder that holds path)
//
// A path that does not exist is refused with "'{path}' does not exist".

#include <string>
#include <vector>

#include "lib/command.hpp"
#include "shell/common/link_opener.hpp"

namespace inkpress::shell {

// "file://" and the absolute path, percent-encoded where a URI needs it.
std::string file_uri(const std::string& path);

std::vector<Command> open_commands(LinkOpener& links);

}  // namespace inkpress::shell
