#include "lib/router.hpp"

#include <exception>
#include <string>

namespace inkpress {
namespace {

Result<Json> run_guarded(const Command& command, const Json& args, EventSink& events) {
  try {
    return command.run(ArgReader(command.name, args), events);
  } catch (const std::exception& error) {
    return fail(command.name + " failed: " + error.what());
  } catch (...) {
    return fail(command.name + " failed");
  }
}

}  // namespace

const Json* ArgReader::find(std::string_view key) const {
  if (!args_.is_object()) return nullptr;
  auto it = args_.find(key);
  return it == args_.end() ? nullptr : &*it;
}

Router::Router(std::vector<Command> table, EventSink& events, TaskPool& pool)
    : table_(std::move(table)), events_(events), pool_(pool) {}

const Command* Router::find(std::string_view name) const {
  for (const auto& command : table_)
    if (command.name == name) return &command;
  return nullptr;
}

void Router::call(std::string_view name, Json args, Reply reply) const {
  const Command* command = find(name);
  if (!command) {
    reply(fail("Command " + std::string(name) + " not found"));
    return;
  }
  if (command->mode == RunMode::InCall) {
    reply(run_guarded(*command, args, events_));
    return;
  }
  pool_.submit([command, args = std::move(args), reply = std::move(reply), &events = events_] {
    reply(run_guarded(*command, args, events));
  });
}

}  // namespace inkpress
