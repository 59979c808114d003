// Work spread over threads, handed back in order: every item once, in the
// order added, whatever thread did it and however long it took.

#include "commands/search/ordered_work.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <memory>
#include <span>
#include <stdexcept>
#include <thread>

namespace inkpress::search {
namespace {

using Work = OrderedWork<std::size_t, std::size_t>;

TEST(OrderedWork, HandsBackEveryItemOnceInOrder) {
  for (const std::size_t threads : {1u, 2u, 4u, 8u}) {
    for (const std::size_t count : {0u, 1u, 2u, 3u, 100u}) {
      SCOPED_TRACE(::testing::Message() << threads << " threads, " << count << " items");
      std::atomic<std::size_t> calls{0};
      std::atomic<std::size_t> workers{0};
      Work work(threads, [&] {
        ++workers;
        return [&](std::size_t item) {
          ++calls;
          // Early items take longest, so later ones finish first.
          if (item < 3) std::this_thread::sleep_for(std::chrono::milliseconds(3 - item));
          return item * 10;
        };
      });
      for (std::size_t i = 0; i < count; ++i) work.add(i);
      work.close();
      for (std::size_t i = 0; i < count; ++i) EXPECT_EQ(work.next(), i * 10);
      EXPECT_EQ(calls.load(), count);
      EXPECT_LE(workers.load(), threads);
    }
  }
}

// A thread takes several waiting items at once and is told of them, in
// order, before it works on the first; the outcomes still come in order.
TEST(OrderedWork, AThreadIsToldOfItsRunBeforeWorkingOnIt) {
  for (const std::size_t threads : {1u, 2u, 4u}) {
    for (const std::size_t run : {1u, 3u, 32u}) {
      SCOPED_TRACE(::testing::Message() << threads << " threads, runs of " << run);
      std::atomic<std::size_t> told{0};
      Work work(
          threads,
          [&] {
            auto waiting = std::make_shared<std::deque<std::size_t>>();  // told of, not yet worked on
            auto work_on = [waiting](std::size_t item) {
              EXPECT_FALSE(waiting->empty());
              if (!waiting->empty()) {
                EXPECT_EQ(waiting->front(), item);
                waiting->pop_front();
              }
              return item * 10;
            };
            auto ahead = [waiting, run, &told](std::span<const std::size_t> items) {
              EXPECT_TRUE(waiting->empty()) << "the last run was not finished";
              EXPECT_GE(items.size(), 1u);
              EXPECT_LE(items.size(), run);
              for (std::size_t i = 1; i < items.size(); ++i) EXPECT_EQ(items[i], items[i - 1] + 1);
              waiting->assign(items.begin(), items.end());
              told += items.size();
            };
            return Work::Worker(work_on, ahead);
          },
          run);
      for (std::size_t i = 0; i < 200; ++i) work.add(i);
      work.close();
      for (std::size_t i = 0; i < 200; ++i) EXPECT_EQ(work.next(), i * 10);
      EXPECT_EQ(told.load(), 200u);
    }
  }
}

TEST(OrderedWork, ItemsAddedWhileTheWorkGoesOn) {
  Work work(3, [] { return [](std::size_t item) { return item + 1; }; });
  std::size_t added = 0;
  for (std::size_t i = 0; i < 50; ++i) {
    work.add(added++);
    work.add(added++);
    EXPECT_EQ(work.next(), i + 1);
  }
  work.close();
  for (std::size_t i = 50; i < added; ++i) EXPECT_EQ(work.next(), i + 1);
}

TEST(OrderedWork, AnItemsExceptionComesOutInItsTurn) {
  Work work(3, [] {
    return [](std::size_t item) -> std::size_t {
      if (item == 2) throw std::runtime_error("item 2");
      return item;
    };
  });
  for (std::size_t i = 0; i < 4; ++i) work.add(i);
  work.close();
  EXPECT_EQ(work.next(), 0u);
  EXPECT_EQ(work.next(), 1u);
  EXPECT_THROW(work.next(), std::runtime_error);
  EXPECT_EQ(work.next(), 3u);
}

TEST(OrderedWork, StoppingStartsNoFurtherItems) {
  std::atomic<std::size_t> started{0};
  std::size_t started_at_stop = 0;
  {
    Work work(4, [&] {
      return [&](std::size_t) -> std::size_t {
        ++started;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
        return 0;
      };
    });
    for (std::size_t i = 0; i < 10000; ++i) work.add(i);
    work.next();
    work.stop();
    started_at_stop = started.load();
  }
  // At most the items that the other threads had taken just before.
  EXPECT_LE(started.load(), started_at_stop + 3);
  EXPECT_LT(started.load(), 10000u);
}

}  // namespace
}  // namespace inkpress::search
