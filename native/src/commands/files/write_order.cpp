/*
 * Gives a command an ordering key: calls whose path argument resolves to the same file share
 * "write:<resolved path>" and so are ordered together.
 */
#include "commands/files/write_order.hpp"

#include "platform/file_io.hpp"

namespace inkpress::files {

Command in_write_order(Command command, const std::string& path_key) {
  command.order = [path_key](const Json& args) -> std::optional<std::string> {
    const auto path = args.is_object() ? args.find(path_key) : args.end();
    if (path == args.end() || !path->is_string()) return std::nullopt;  // the call fails on its arguments
    return "write:" + platform::resolved_path(path->get<std::string>());
  };
  return command;
}

}  // namespace inkpress::files
