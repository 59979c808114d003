/*
 * Tests TaskPool in three ways. Destroying the pool first runs every queued task. A task blocked
 * on a future does not keep a later quick task from running. A task that throws has its error
 * written to stderr, and the same worker goes on to the next task.
 */
#include "lib/task_pool.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <stdexcept>

namespace inkpress {
namespace {

TEST(TaskPool, QueuedTasksFinishBeforeThePoolGoesAway) {
  std::atomic<int> done{0};
  {
    // Two workers and fifty tasks. The count of 50 after the closing brace holds only if the
    // pool's destructor drains the whole queue, not just the tasks already running.
    TaskPool pool(2);
    for (int i = 0; i < 50; ++i) pool.submit([&done] { done.fetch_add(1); });
  }
  EXPECT_EQ(done.load(), 50);
}

TEST(TaskPool, AQuickTaskIsNotHeldBehindABlockedOne) {
  TaskPool pool;
  std::promise<void> release;
  auto released = release.get_future().share();
  // This task blocks until released. Were tasks run one after another, the quick task would wait
  // behind it and the ten-second wait would time out.
  pool.submit([released] { released.wait(); });
  std::promise<void> quick;
  auto quick_done = quick.get_future();
  pool.submit([&quick] { quick.set_value(); });
  EXPECT_EQ(quick_done.wait_for(std::chrono::seconds(10)), std::future_status::ready);
  // Releasing the blocked task before the pool leaves scope matters: without it, the destructor
  // would wait on that task forever.
  release.set_value();
}

TEST(TaskPool, ATaskThatThrowsIsReportedAndTheWorkerGoesOn) {
  // One worker only, so the third task can run only on the thread that ran both throwing tasks.
  // Its finishing shows that thread survived.
  TaskPool pool(1);
  ::testing::internal::CaptureStderr();
  pool.submit([] { throw std::runtime_error("disk gone"); });
  pool.submit([] { throw 42; });
  std::promise<void> next;
  pool.submit([&next] { next.set_value(); });
  EXPECT_EQ(next.get_future().wait_for(std::chrono::seconds(10)), std::future_status::ready);
  // A std::exception is reported with its what() text. Any other thrown value, such as the int 42,
  // gets the unknown-error line.
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "[task] ended with an error: disk gone\n[task] ended with an unknown error\n");
}

}  // namespace
}  // namespace inkpress
