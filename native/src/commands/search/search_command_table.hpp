#pragma once

#include <vector>

#include "lib/command.hpp"

namespace inkpress::search {

// The folder search's commands, by name: part of the whole command table,
// and on their own the table of the search's benchmark program.
std::vector<Command> search_command_table();

}  // namespace inkpress::search
