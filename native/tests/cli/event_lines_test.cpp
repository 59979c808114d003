// Which event lines the command-line program writes, and in what order, when
// reports of a whole state come faster than anyone needs them.

#include "cli/event_lines.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace inkpress::cli {
namespace {

using std::chrono::milliseconds;

struct Sent {
  int at_ms;
  const char* event;
  Json payload;
};

Json progress(const char* phase, int scanned) { return {{"phase", phase}, {"files_scanned", scanned}}; }

// Sends the events at their times and returns the lines written, once the
// writer has ended.
std::vector<Json> lines_written(const std::vector<Sent>& sent, bool hold_back_states) {
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> out(std::tmpfile(), std::fclose);
  std::chrono::steady_clock::time_point now{};
  {
    EventLines events(out.get(), hold_back_states, milliseconds(100), [&] { return now; });
    for (const Sent& s : sent) {
      now = std::chrono::steady_clock::time_point{} + milliseconds(s.at_ms);
      events.emit(s.event, s.payload);
    }
  }
  std::rewind(out.get());
  std::vector<Json> lines;
  std::string line;
  for (int c; (c = std::fgetc(out.get())) != EOF;) {
    if (c != '\n') {
      line += static_cast<char>(c);
      continue;
    }
    lines.push_back(Json::parse(line));
    line.clear();
  }
  EXPECT_TRUE(line.empty()) << "unterminated last line: " << line;
  return lines;
}

const std::vector<Sent> kBurst = {
    {1000, "search:progress", progress("searching", 1)},
    {1010, "search:progress", progress("searching", 2)},
    {1020, "search:progress", progress("searching", 3)},
    {1030, "office-export-progress", {{"current", 1}}},
    {1040, "search:progress", progress("searching", 4)},
    {1150, "search:progress", progress("searching", 5)},
    {1160, "search:progress", progress("searching", 6)},
    {1170, "search:progress", progress("done", 6)},
};

TEST(EventLines, ToATerminalEveryEventIsWrittenAsItComes) {
  const auto lines = lines_written(kBurst, false);
  ASSERT_EQ(lines.size(), kBurst.size());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    EXPECT_EQ(lines[i].at("event"), kBurst[i].event);
    EXPECT_EQ(lines[i].at("payload"), kBurst[i].payload);
  }
}

// The last report before anything else, each report after a pause, and the
// last report of the run are kept; the order of what is written never changes.
TEST(EventLines, OtherwiseANewerReportOfTheSameStateReplacesAWaitingOne) {
  const std::vector<Json> expected = {
      {{"event", "search:progress"}, {"payload", progress("searching", 1)}},  // the first
      {{"event", "search:progress"}, {"payload", progress("searching", 3)}},  // before another event
      {{"event", "office-export-progress"}, {"payload", {{"current", 1}}}},
      {{"event", "search:progress"}, {"payload", progress("searching", 5)}},  // 100 ms after the first
      {{"event", "search:progress"}, {"payload", progress("searching", 6)}},  // the phase's last
      {{"event", "search:progress"}, {"payload", progress("done", 6)}},       // written at the end
  };
  EXPECT_EQ(lines_written(kBurst, true), expected);
}

}  // namespace
}  // namespace inkpress::cli
