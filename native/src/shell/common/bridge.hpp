#pragma once

#include <functional>
#include <string>

#include "lib/router.hpp"
#include "lib/task_pool.hpp"

namespace inkpress::shell {

// Answers the page's calls. A request is the JSON text
// {"command": name, "args": {...}} (other keys are ignored); the answer is the
// JSON text of the value or one error text, exactly once. Requests are read
// off the caller's thread one at a time, in the order they came (so writes of
// one file apply in the order the page sent them), and run on worker
// threads, so no command, not even one that runs in the call, holds up the
// window's thread or other calls: a `cancel_search` gets through while a
// search runs. Names starting with "shell:" go to the shell's own table, all
// others to the core.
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
  mutable TaskPool intake_{1};
};

}  // namespace inkpress::shell
