#include "lib/serial_lanes.hpp"

namespace inkpress {

void SerialLanes::submit(const std::string& key, std::function<void()> task, TaskPool& pool) {
  std::lock_guard lock(mutex_);
  auto [lane, fresh] = waiting_.try_emplace(key);
  lane->second.push_back(std::move(task));
  // A lane that already has work has a worker on it, which takes this task
  // when the earlier ones are done.
  if (fresh) pool.submit([this, key] { run_lane(key); });
}

void SerialLanes::run_lane(const std::string& key) {
  std::unique_lock lock(mutex_);
  for (;;) {
    auto lane = waiting_.find(key);
    std::function<void()> task = std::move(lane->second.front());
    lock.unlock();
    run_task(task);
    lock.lock();
    lane = waiting_.find(key);
    lane->second.pop_front();
    if (lane->second.empty()) {
      waiting_.erase(lane);
      return;
    }
  }
}

}  // namespace inkpress
