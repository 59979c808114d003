/*
 * Tests PageOutbox, which gathers events sent from any thread into batches for the page and orders
 * replies among them. It is given a function that schedules work on the window's thread and a
 * function that sends one batch and returns false when there is no page. The first event schedules
 * one send; while a batch is in the page nothing more is scheduled, and batch_dispatched then
 * sends what waited. A keyed event replaces a waiting one of the same key directly before it, a
 * reply runs only after the events sent before it, and drop_events discards waiting events but not
 * replies.
 */
#include "shell/common/page_outbox.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace inkpress::shell {
namespace {

// The window's thread, run by hand: scheduled work waits until `run_scheduled`.
// What reaches the page is written as a log: "[a b]" for a batch of events,
// "reply:x" for a message.
class PageOutboxTest : public ::testing::Test {
 protected:
  // Work the outbox schedules, run only when the test calls run_scheduled.
  std::vector<std::function<void()>> scheduled;
  std::vector<std::string> page;
  // Set to false to make the send function report that no page exists.
  bool page_exists = true;
  PageOutbox outbox{[this](std::function<void()> work) { scheduled.push_back(std::move(work)); },
                    [this](std::vector<std::string> batch) {
                      // Returning false tells the outbox that no page took the batch, and those
                      // events are dropped.
                      if (!page_exists) return false;
                      std::string text = "[";
                      for (const auto& detail : batch) text += (text.size() > 1 ? " " : "") + detail;
                      page.push_back(text + "]");
                      return true;
                    }};

  void run_scheduled() {
    // Moved out first so that work scheduled while running lands in a fresh list for the next
    // call; clear makes the moved-from vector certainly empty.
    auto now = std::move(scheduled);
    scheduled.clear();
    for (auto& work : now) work();
  }
  void reply(const std::string& name) {
    // A reply is logged when the outbox runs its callback, so its place in page shows its order
    // against the batches.
    outbox.message([this, name] { page.push_back("reply:" + name); });
  }
};

TEST_F(PageOutboxTest, ABurstGoesAsOneBatchAndWhatComesMeanwhileAsTheNext) {
  outbox.event("a");
  outbox.event("b");
  EXPECT_TRUE(page.empty()) << "nothing is sent before the window's thread runs";
  // Two events but only one scheduled send: the second joins the batch already waiting.
  EXPECT_EQ(scheduled.size(), 1u);
  run_scheduled();
  EXPECT_EQ(page, (std::vector<std::string>{"[a b]"}));

  outbox.event("c");
  outbox.event("d");
  // While [a b] is in the page, c and d wait without scheduling anything.
  EXPECT_TRUE(scheduled.empty()) << "a batch is in the page";
  outbox.batch_dispatched();
  outbox.event("e");
  run_scheduled();
  EXPECT_EQ(page, (std::vector<std::string>{"[a b]", "[c d]"}));
  // e came after the batch_dispatched that released c and d, so it waited for the next one; this
  // call sends it with no scheduled work.
  outbox.batch_dispatched();
  EXPECT_EQ(page, (std::vector<std::string>{"[a b]", "[c d]", "[e]"}));
}

TEST_F(PageOutboxTest, AWaitingReportOfAStateIsReplacedByANewerOne) {
  // The second argument is a key: a waiting event with the same key directly before a new one is
  // replaced by it.
  outbox.event("a1", "a");
  run_scheduled();
  // While [a1] is in the page: reports of a pile up as one, the last; other
  // events and replies keep their places between reports.
  outbox.event("a2", "a");
  outbox.event("a3", "a");
  outbox.event("x");
  outbox.event("a4", "a");
  outbox.event("b1", "b");
  outbox.event("b2", "b");
  outbox.event("a5", "a");
  outbox.event("y");
  outbox.event("y");
  reply("1");
  outbox.event("a6", "a");
  outbox.event("a7", "a");
  outbox.batch_dispatched();
  // a2 gave way to a3 and b1 to b2, but a4 and a5 both stay because x or b2 stood between them;
  // the repeated unkeyed y is kept, and the reply closes the batch, so a6 and a7 wait behind it.
  EXPECT_EQ(page, (std::vector<std::string>{"[a1]", "[a3 x a4 b2 a5 y y]", "reply:1"}));
  outbox.batch_dispatched();
  // a7 replaced a6, both queued after the reply.
  EXPECT_EQ(page, (std::vector<std::string>{"[a1]", "[a3 x a4 b2 a5 y y]", "reply:1", "[a7]"}));
}

TEST_F(PageOutboxTest, AReplyNeverOvertakesEventsSentBeforeIt) {
  outbox.event("a");
  run_scheduled();
  outbox.event("b");
  reply("1");
  outbox.event("c");
  run_scheduled();
  // Running the scheduled work sends nothing here: b waits for the batch in the page, and the
  // reply waits behind b.
  EXPECT_EQ(page, (std::vector<std::string>{"[a]"})) << "the reply waits behind b";

  outbox.batch_dispatched();
  EXPECT_EQ(page, (std::vector<std::string>{"[a]", "[b]", "reply:1"}));
  outbox.batch_dispatched();
  EXPECT_EQ(page, (std::vector<std::string>{"[a]", "[b]", "reply:1", "[c]"}));
}

TEST_F(PageOutboxTest, AReplyWithNoEventsBeforeItGoesAlsoWhileABatchIsInThePage) {
  outbox.event("a");
  run_scheduled();
  reply("1");
  run_scheduled();
  // With nothing queued ahead of it, the reply runs from scheduled work without waiting for
  // batch_dispatched.
  EXPECT_EQ(page, (std::vector<std::string>{"[a]", "reply:1"}));
}

TEST_F(PageOutboxTest, WithoutAPageEventsAreDroppedAndRepliesStillGo) {
  page_exists = false;
  outbox.event("a");
  reply("1");
  outbox.event("b");
  run_scheduled();
  // a and b are dropped, not held for later; the reply between them still runs.
  EXPECT_EQ(page, (std::vector<std::string>{"reply:1"}));
  page_exists = true;
  outbox.event("c");
  run_scheduled();
  EXPECT_EQ(page, (std::vector<std::string>{"reply:1", "[c]"}));
}

TEST_F(PageOutboxTest, ANewPageGetsNoEventsQueuedForThePreviousOneButRepliesStillGo) {
  outbox.event("a");
  run_scheduled();
  outbox.event("b");  // waits behind the batch in the page
  reply("x");
  // Discards b but keeps the reply, which still goes before c.
  outbox.drop_events();  // reloaded
  outbox.batch_dispatched();
  outbox.event("c");
  run_scheduled();
  outbox.batch_dispatched();
  EXPECT_EQ(page, (std::vector<std::string>{"[a]", "reply:x", "[c]"}));
}

TEST(PageOutbox, KeepsTheOrderOfEventsSentFromManyThreads) {
  std::vector<std::function<void()>> scheduled;
  std::mutex scheduled_mutex;
  std::vector<std::string> received;
  PageOutbox outbox(
      [&](std::function<void()> work) {
        std::lock_guard lock(scheduled_mutex);
        scheduled.push_back(std::move(work));
      },
      [&](std::vector<std::string> batch) {
        received.insert(received.end(), batch.begin(), batch.end());
        return true;
      });
  // Counts the senders still running, so the loop below stops only after all have finished and all
  // 2000 events have arrived.
  std::atomic<int> running = 4;
  std::vector<std::thread> senders;
  for (int sender = 0; sender < 4; ++sender) {
    senders.emplace_back([&, sender] {
      for (int index = 0; index < 500; ++index) outbox.event(std::to_string(sender) + ":" + std::to_string(index));
      --running;
    });
  }
  // The window's thread meanwhile: runs what is scheduled and finishes each batch.
  for (int round = 0; (running > 0 || received.size() < 2000) && round < 1'000'000; ++round) {
    std::vector<std::function<void()>> now;
    {
      std::lock_guard lock(scheduled_mutex);
      // Swapping under the lock and running the work outside it lets senders keep scheduling while
      // the work runs.
      now.swap(scheduled);
    }
    for (auto& work : now) work();
    outbox.batch_dispatched();
  }
  for (auto& thread : senders) thread.join();
  ASSERT_EQ(received.size(), 2000u);
  std::vector<int> next(4, 0);
  for (const auto& detail : received) {
    // The first character is the sender's digit, 0 to 3; each sender's details must appear in that
    // sender's own order, though senders may interleave.
    const int sender = detail[0] - '0';
    EXPECT_EQ(detail, std::to_string(sender) + ":" + std::to_string(next[sender]++));
  }
}

}  // namespace
}  // namespace inkpress::shell
