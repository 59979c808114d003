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
class Router {
 public:
  using Reply = std::function<void(Result<Json>)>;

  Router(std::vector<Command> table, EventSink& events, TaskPool& pool);

  void call(std::string_view name, Json args, Reply reply) const;
  const Command* find(std::string_view name) const;

 private:
  std::vector<Command> table_;
  EventSink& events_;
  TaskPool& pool_;
};

}  // namespace inkpress
