#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "lib/command.hpp"

namespace inkpress::cli {

// What `<program> --help` prints: how to call a command, then every command
// of `table` with the keys of its JSON arguments, in the table's order.
std::string command_help(std::string_view program, const std::vector<Command>& table);

}  // namespace inkpress::cli
