#pragma once

#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>

#include "lib/task_pool.hpp"

namespace inkpress {

// Runs tasks on a pool, one lane per key: the tasks of one key run one after
// another, in the order they were submitted; tasks of different keys run side
// by side. A lane holds no worker while it has nothing to do.
class SerialLanes {
 public:
  void submit(const std::string& key, std::function<void()> task, TaskPool& pool);

 private:
  void run_lane(const std::string& key);

  std::mutex mutex_;
  std::map<std::string, std::deque<std::function<void()>>> waiting_;  // a lane exists while it has work
};

}  // namespace inkpress
