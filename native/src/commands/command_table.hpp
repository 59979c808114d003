#pragma once

#include <vector>

#include "lib/command.hpp"

namespace inkpress {

// Every command the core answers, by name, with its argument keys and whether
// it runs in the call or in the background.
std::vector<Command> command_table();

}  // namespace inkpress
