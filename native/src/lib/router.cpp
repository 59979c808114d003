/*
 * Routes a named call to its command. An optional order key is computed first. The call then runs
 * at once, goes to a task pool, or joins the process-wide lane for its key. run_guarded turns any
 * exception thrown while reading arguments or running the handler into a failure, so a thrown
 * error reaches reply as an error text.
 */
#include "lib/router.hpp"

#include <exception>
#include <optional>
#include <string>

#include "lib/serial_lanes.hpp"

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

// One for the process: writes of a file through the core's commands and
// through the shell's file facility keep one order.
SerialLanes& ordered_calls() {
  static SerialLanes lanes;
  return lanes;
}

}  // namespace

bool is_path_key(std::string_view key) {
  static constexpr std::string_view kPathKeys[] = {"path",       "oldPath",     "newPath",    "directory", "filePath",
                                                   "outputPath", "defaultPath", "sourcePath", "folder"};
  for (std::string_view path_key : kPathKeys)
    if (key == path_key) return true;
  return false;
}

const Json* ArgReader::find(std::string_view key) const {
  // Arguments that are not an object make every key missing, so required keys fail and optional
  // ones read as empty.
  if (!args_.is_object()) return nullptr;
  auto it = args_.find(key);
  return it == args_.end() ? nullptr : &*it;
}

Router::Router(std::vector<Command> table, EventSink& events, TaskPool& pool)
    : table_(std::move(table)), events_(events), pool_(pool) {}

const Command* Router::find(std::string_view name) const {
  // This is a linear scan; when two entries share a name, the first one wins.
  for (const auto& command : table_)
    if (command.name == name) return &command;
  return nullptr;
}

void Router::call(std::string_view name, Json args, Reply reply) const {
  dispatch(name, std::move(args), std::move(reply), nullptr);
}

void Router::start(std::string_view name, Json args, Reply reply, TaskPool& runner) const {
  dispatch(name, std::move(args), std::move(reply), &runner);
}

void Router::dispatch(std::string_view name, Json args, Reply reply, TaskPool* in_call_runner) const {
  const Command* command = find(name);
  if (!command) {
    reply(fail("Command " + std::string(name) + " not found"));
    return;
  }
  std::optional<std::string> order;
  if (command->order) {
    try {
      // The order function may throw on unexpected arguments; the caller then gets a failure and
      // the command never runs.
      order = command->order(args);
    } catch (const std::exception& error) {
      reply(fail(command->name + " failed: " + error.what()));
      return;
    }
  }
  // events is captured by reference, so the router's sink must outlive every queued run.
  auto run = [command, args = std::move(args), reply = std::move(reply), &events = events_] {
    reply(run_guarded(*command, args, events));
  };
  // runner is the caller's pool for start() of an in-call command, and the router's pool
  // otherwise. A call() of an unordered in-call command never uses it and runs right here.
  TaskPool& runner = in_call_runner && command->mode == RunMode::InCall ? *in_call_runner : pool_;
  if (order)
    ordered_calls().submit(*order, std::move(run), runner);
  else if (command->mode == RunMode::InCall && !in_call_runner)
    run();
  else
    runner.submit(std::move(run));
}

}  // namespace inkpress
