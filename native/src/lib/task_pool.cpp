/*
 * All tasks go into one shared queue guarded by the mutex. Submit starts a new worker thread when
 * queued tasks outnumber idle workers, and each worker loops taking tasks until the destructor
 * sets stopping_ and the queue is empty.
 */
#include "lib/task_pool.hpp"

#include <cstdio>
#include <exception>

namespace inkpress {

void run_task(const std::function<void()>& task) noexcept {
  try {
    task();
  } catch (const std::exception& error) {
    std::fprintf(stderr, "[task] ended with an error: %s\n", error.what());
  } catch (...) {
    std::fprintf(stderr, "[task] ended with an unknown error\n");
  }
}

TaskPool::TaskPool(std::size_t max_workers) : max_workers_(max_workers == 0 ? 1 : max_workers) {}

TaskPool::~TaskPool() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  for (auto& worker : workers_) worker.join();
}

void TaskPool::submit(std::function<void()> task) {
  {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(task));
    // With two idle workers and three tasks queued, 3 > 2, so a third worker starts if the cap
    // allows it.
    if (queue_.size() > idle_ && workers_.size() < max_workers_) workers_.emplace_back([this] { work(); });
  }
  wake_.notify_one();
}

void TaskPool::work() {
  std::unique_lock lock(mutex_);
  for (;;) {
    ++idle_;
    wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
    --idle_;
    if (queue_.empty()) return;  // stopping, nothing left to run
    auto task = std::move(queue_.front());
    queue_.pop_front();
    lock.unlock();
    run_task(task);
    lock.lock();
  }
}

}  // namespace inkpress
