/*
 * Lists the folder search's three commands, each with its name, run mode, handler and the names of
 * its arguments, in order.
 */
#include "commands/search/search_command_table.hpp"

#include "commands/search/search_commands.hpp"

namespace inkpress::search {

std::vector<Command> search_command_table() {
  using enum RunMode;
  return {
      command("search_in_files", InCall, search_in_files, {"directory", "options"}),
      command("cancel_search", InCall, cancel_search, {}),
      command("replace_in_files", InCall, replace_in_files, {"directory", "options", "replaceText"}),
  };
}

}  // namespace inkpress::search
