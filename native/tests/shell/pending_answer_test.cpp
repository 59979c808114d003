/*
 * Checks that a PendingAnswer keeps only the first value sent through its deliverer, and that
 * wait() falls back to the constructor's value once every copy of the deliverer is gone without
 * answering.
 */
#include "shell/common/pending_answer.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <thread>

namespace inkpress::shell {
namespace {

using Chosen = std::optional<std::string>;

TEST(PendingAnswer, TheFirstAnswerCounts) {
  PendingAnswer<Chosen> answer(Chosen{});
  auto deliver = answer.take_deliverer();
  // The lambda holds a copy, so the test's own deliverer stays alive and wait() is ended by the
  // first delivery, not by a dropped deliverer.
  std::thread asker([deliver] {
    deliver(Chosen{"/tmp/a.md"});
    deliver(Chosen{"/tmp/b.md"});
  });
  EXPECT_EQ(answer.wait(), Chosen{"/tmp/a.md"});
  asker.join();
}

TEST(PendingAnswer, AnAskerThatGoesAwayWithoutAnsweringGivesTheFallback) {
  // A dialog destroyed with its window drops the function that would answer.
  PendingAnswer<bool> answer(false);
  std::thread asker([deliver = answer.take_deliverer()]() mutable {
    auto copy = deliver;
    deliver = nullptr;
  });
  // After the join, the thread's lambda and with it the last deliverer are gone, so wait() must
  // return the fallback instead of blocking.
  asker.join();
  EXPECT_FALSE(answer.wait());
}

}  // namespace
}  // namespace inkpress::shell
