// Which events report a whole state that a newer event of the same kind makes
// worthless before it is delivered.

#include "lib/state_events.hpp"

#include <gtest/gtest.h>

namespace inkpress {
namespace {

TEST(StateEvents, ASearchsProgressReportsItsStateOncePerPhase) {
  struct Case {
    const char* event;
    Json payload;
    std::string state;
  };
  const Case cases[] = {
      {"search:progress", {{"phase", "searching"}, {"files_scanned", 3}}, "search:progress searching"},
      {"search:progress", {{"phase", "replacing"}}, "search:progress replacing"},
      {"search:progress", {{"phase", "done"}}, "search:progress done"},
      {"search:progress", {{"files_scanned", 3}}, ""},
      {"search:progress", "searching", ""},
      // Chat replies arrive in pieces, each adding to the text before it.
      {"llm:chat-delta", {{"phase", "searching"}}, ""},
      {"office-export-progress", {{"progress", 50}}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.event) + " " + c.payload.dump());
    EXPECT_EQ(state_reported(c.event, c.payload), c.state);
  }
}

}  // namespace
}  // namespace inkpress
