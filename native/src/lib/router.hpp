#pragma once

#include <functional>
#include <string_view>
#include <vector>

#include "lib/command.hpp"
#include "lib/task_pool.hpp"

namespace inkpress {

// Finds a command by name, reads its arguments and answers exactly once: on
// the calling thread for in-call commands, from a pool worker for background
// ones. Exceptions never cross the command boundary; they become error texts.
//
// Calls of ordered commands (Command::order) with equal keys run one after
// another in the order they reached a router, across every router of the
// process, on pool workers.
class Router {
 public:
  using Reply = std::function<void(Result<Json>)>;

  Router(std::vector<Command> table, EventSink& events, TaskPool& pool);

  void call(std::string_view name, Json args, Reply reply) const;
  // Like `call`, but returns at once: in-call commands run on `runner`.
  void start(std::string_view name, Json args, Reply reply, TaskPool& runner) const;
  const Command* find(std::string_view name) const;

 private:
  void dispatch(std::string_view name, Json args, Reply reply, TaskPool* in_call_runner) const;

  std::vector<Command> table_;
  EventSink& events_;
  TaskPool& pool_;
};

}  // namespace inkpress
