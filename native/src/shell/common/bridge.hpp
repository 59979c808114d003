#pragma once

#include <functional>
#include <string>

#include "lib/router.hpp"
#include "lib/task_pool.hpp"

namespace inkpress::shell {

// Answers the page's calls. A request is the JSON text
// {"command": name, "args": {...}} (other keys are ignored); the answer is the
// JSON text of the value or one error text, exactly once. Every request is
// read and run on a worker thread, so no command, not even one that runs in
// the call, holds up the window's thread: a `cancel_search` gets through
// while a search runs. Names starting with "shell:" go to the shell's own
// table, all others to the core.
class Bridge {
 public:
  using Reply = std::function<void(Result<std::string>)>;

  Bridge(const Router& core, const Router& shell, TaskPool& workers);

  void handle(std::string request, Reply reply) const;

 private:
  void run(const std::string& request, Reply reply) const;

  const Router& core_;
  const Router& shell_;
  TaskPool& workers_;
};

}  // namespace inkpress::shell
