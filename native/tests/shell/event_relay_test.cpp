/*
 * Tests EventRelay, which passes emitted events to its delivery callback only for names that have
 * been subscribed, and holds the others until a subscription arrives. Subscribing hands over the
 * held events of that name once, in the order they were emitted. page_started clears every
 * subscription and drops what was held for the previous page, while events emitted before the
 * first page are kept for the first page that subscribes. A limit given to the constructor caps
 * how many events of one name are held, keeping the newest.
 */
#include "shell/common/event_relay.hpp"

#include <gtest/gtest.h>

#include <thread>
#include <utility>
#include <vector>

namespace inkpress::shell {
namespace {

using Delivered = std::vector<std::pair<std::string, Json>>;

class EventRelayTest : public ::testing::Test {
 protected:
  Delivered delivered;
  // Records each delivery in order, so tests can compare the whole sequence.
  EventRelay relay{[this](const std::string& name, const Json& payload) { delivered.emplace_back(name, payload); }};
};

TEST_F(EventRelayTest, EventsSentBeforeAnyoneListensAreHandedOverInOrder) {
  relay.emit("open-file-from-args", "notes.md");
  relay.emit("search:progress", Json{{"phase", "done"}});
  relay.emit("open-file-from-args", "second.md");
  EXPECT_TRUE(delivered.empty());

  // Only the subscribed name is handed over; search:progress stays held.
  relay.subscribe("open-file-from-args");
  EXPECT_EQ(delivered, (Delivered{{"open-file-from-args", "notes.md"}, {"open-file-from-args", "second.md"}}));

  // Once a name is subscribed, emit delivers at once, ahead of the search:progress handed over
  // later.
  relay.emit("open-file-from-args", "third.md");
  relay.subscribe("open-file-from-args");  // again: nothing is handed over twice
  relay.subscribe("search:progress");
  EXPECT_EQ(delivered, (Delivered{{"open-file-from-args", "notes.md"},
                                  {"open-file-from-args", "second.md"},
                                  {"open-file-from-args", "third.md"},
                                  {"search:progress", Json{{"phase", "done"}}}}));
}

TEST_F(EventRelayTest, ANewPageListensAfreshAndGetsNothingHeldForThePreviousOne) {
  relay.emit("open-file-from-args", "notes.md");  // before any page: for the first one that listens
  relay.page_started();
  relay.subscribe("file-drop");
  relay.emit("file-drop", 1);
  // The first page never subscribes to this name, so the reload below discards it.
  relay.emit("search:progress", "for the first page, which never listened");
  EXPECT_TRUE(relay.listens("file-drop"));

  // Subscriptions end with the page, so file-drop 2 is held for the new one.
  relay.page_started();  // reloaded
  EXPECT_FALSE(relay.listens("file-drop"));
  relay.emit("file-drop", 2);
  EXPECT_EQ(delivered, (Delivered{{"file-drop", 1}}));
  relay.subscribe("file-drop");
  relay.subscribe("search:progress");
  relay.subscribe("open-file-from-args");
  EXPECT_EQ(delivered, (Delivered{{"file-drop", 1}, {"file-drop", 2}, {"open-file-from-args", "notes.md"}}));
}

TEST(EventRelay, HoldsOnlyTheLatestEventsOfANameNobodyListensTo) {
  Delivered delivered;
  // Capacity 3: of five held events only 3, 4 and 5 survive.
  EventRelay relay([&](const std::string& name, const Json& payload) { delivered.emplace_back(name, payload); }, 3);
  for (int i = 1; i <= 5; ++i) relay.emit("search:progress", i);
  relay.subscribe("search:progress");
  EXPECT_EQ(delivered, (Delivered{{"search:progress", 3}, {"search:progress", 4}, {"search:progress", 5}}));
}

TEST(EventRelay, AnEventSentWhileThePageSubscribesIsDeliveredOnceAndInOrder) {
  // Fifty rounds give the race between emit and subscribe many chances to interleave differently.
  for (int round = 0; round < 50; ++round) {
    std::vector<int> seen;
    // A fresh relay each round, so no held events carry over between rounds.
    EventRelay relay([&](const std::string&, const Json& payload) { seen.push_back(payload.get<int>()); });
    std::thread sender([&] {
      for (int i = 0; i < 200; ++i) relay.emit("search:progress", i);
    });
    relay.subscribe("search:progress");
    sender.join();
    // What was held (the latest 64 at most) and everything after it: no gap,
    // no repeat, nothing out of order, ending with the last one sent.
    ASSERT_FALSE(seen.empty());
    // Consecutive values prove that events held at subscription and those emitted after it join
    // without loss or duplication.
    for (std::size_t i = 1; i < seen.size(); ++i) ASSERT_EQ(seen[i], seen[i - 1] + 1) << "round " << round;
    ASSERT_EQ(seen.back(), 199);
  }
}

}  // namespace
}  // namespace inkpress::shell
