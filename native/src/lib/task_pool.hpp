#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace inkpress {

// Runs `task`. An exception that escapes it is written to standard error
// instead of ending the program: a worker thread has nobody to hand it to.
void run_task(const std::function<void()>& task) noexcept;

// Runs background commands. A task never waits behind a slow one (a chat
// request may take two minutes): when no worker is idle a new one is started,
// up to `max_workers`. Workers stay for the pool's life; the destructor lets
// queued tasks finish and joins them.
class TaskPool {
 public:
  explicit TaskPool(std::size_t max_workers = 32);
  ~TaskPool();
  TaskPool(const TaskPool&) = delete;
  TaskPool& operator=(const TaskPool&) = delete;

  void submit(std::function<void()> task);

 private:
  void work();

  const std::size_t max_workers_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> queue_;
  std::vector<std::thread> workers_;
  std::size_t idle_ = 0;
  bool stopping_ = false;
};

}  // namespace inkpress
