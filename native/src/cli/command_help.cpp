/*
 * Builds the `--help` text from a fixed usage paragraph, then one line per command of `table`, in
 * table order, with its argument keys joined by commas, or "(none)" for a command without keys.
 */
#include "cli/command_help.hpp"

#include <algorithm>

namespace inkpress::cli {

std::string command_help(std::string_view program, const std::vector<Command>& table) {
  const std::string name(program);
  std::string help = "Usage: " + name + " call <command> ['<json args>' | -]\n" +
                     "       " + name + " --help\n"
                     "\n"
                     "Runs one command of the core, as the window does. The arguments are one\n"
                     "JSON object (\"-\" reads it from standard input). The answer is printed as\n"
                     "JSON on standard output (exit status 0), an error text on standard error\n"
                     "(exit status 1); the events the command sends go to standard error as JSON\n"
                     "lines.\n"
                     "\n"
                     "Commands and the keys of their arguments:\n";
  // Padding every name to the longest one plus two spaces lines the keys up in one column. With
  // the names "open" and "search", the width is 6, so "open" gets 6 - 4 + 2 = 4 spaces and
  // "search" gets 2.
  std::size_t width = 0;
  for (const Command& command : table) width = std::max(width, command.name.size());
  for (const Command& command : table) {
    help += "  " + command.name + std::string(width - command.name.size() + 2, ' ');
    if (command.keys.empty()) help += "(none)";
    for (std::size_t i = 0; i < command.keys.size(); ++i) help += (i ? ", " : "") + command.keys[i];
    help += '\n';
  }
  return help;
}

}  // namespace inkpress::cli
