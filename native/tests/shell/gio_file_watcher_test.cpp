/*
 * Tests GioFileWatcher on real files in a temporary folder. watch_only sets the exact list of
 * watched paths, and the callback gets each path with the FileChange GIO reports. GIO delivers
 * through the default main context, so the tests pump it with run_until until the expected change
 * is seen, and with settle to let earlier events arrive before seen is cleared. The cases cover
 * writes, replacement by rename, deletion, moving away, unwatching and a file recreated after
 * deletion.
 */
#include "shell/gtk/gio_file_watcher.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <utility>
#include <vector>

#include "support/temp_folder.hpp"

namespace inkpress::shell::gtk {
namespace {

using Seen = std::pair<std::string, FileChange>;

// Runs the default main loop, as the window does, until `done` or a few seconds have passed.
template <class Done>
bool run_until(Done done) {
  // The five second cap keeps a missing event from hanging the test; with may_block FALSE each
  // iteration returns at once, so the deadline is checked often, and done is checked again after
  // the loop.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!done() && std::chrono::steady_clock::now() < deadline) g_main_context_iteration(nullptr, FALSE);
  return done();
}

// Lets GIO deliver what it has (its inotify backend reads on a thread of its own).
void settle() {
  // Pumps for 300 ms whatever arrives, so events from writes made during setup land before the
  // test clears seen.
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
  while (std::chrono::steady_clock::now() < until) g_main_context_iteration(nullptr, FALSE);
}

class GioFileWatcherTest : public ::testing::Test {
 protected:
  // True if any recorded event matches both path and change; other events may come before or after
  // it.
  bool saw(const std::string& path, FileChange change) const {
    for (const auto& [seen_path, seen_change] : seen)
      if (seen_path == path && seen_change == change) return true;
    return false;
  }

  testing::TempFolder folder;
  std::vector<Seen> seen;
  GioFileWatcher watcher{[this](const std::string& path, FileChange change) { seen.emplace_back(path, change); }};
};

TEST_F(GioFileWatcherTest, TellsWhatAnotherProgramDidToAWatchedFile) {
  struct Case {
    const char* what;
    void (*act)(const std::string& path);
    FileChange expected;
  };
  const Case cases[] = {
      {"written in place", [](const std::string& path) { std::ofstream(path, std::ios::app) << "more"; },
       FileChange::Changed},
      {"replaced by renaming another file over it",
       [](const std::string& path) {
         // Written beside the watched file and then renamed over it, so the watched name now names
         // a new file, which must still count as Changed.
         std::ofstream(path + ".new") << "new";
         std::filesystem::rename(path + ".new", path);
       },
       FileChange::Changed},
      {"deleted", [](const std::string& path) { std::filesystem::remove(path); }, FileChange::Deleted},
      {"moved away", [](const std::string& path) { std::filesystem::rename(path, path + ".moved"); },
       FileChange::Deleted},
  };
  // Each case gets its own file, and watch_only replaces the watched set with it, so the files of
  // earlier cases stop reporting.
  for (const auto& c : cases) {
    const std::string path = folder.write(std::string(c.what) + ".md", "text");
    watcher.watch_only({path});
    // settle followed by clear drops the events from creating and watching the file, so only the
    // case's action is judged.
    settle();
    seen.clear();
    c.act(path);
    EXPECT_TRUE(run_until([&] { return saw(path, c.expected); })) << c.what;
  }
}

TEST_F(GioFileWatcherTest, FilesNoLongerListedAreLetGo) {
  const std::string kept = folder.write("kept.md", "text");
  const std::string dropped = folder.write("dropped.md", "text");
  watcher.watch_only({kept, dropped});
  // The second call leaves only kept, so later changes to dropped must not be reported.
  watcher.watch_only({kept});
  settle();
  std::ofstream(dropped, std::ios::app) << "more";
  std::ofstream(kept, std::ios::app) << "more";
  ASSERT_TRUE(run_until([&] { return saw(kept, FileChange::Changed); }));
  // The extra settle gives any event about dropped time to arrive before the check.
  settle();
  for (const auto& [path, change] : seen) EXPECT_NE(path, dropped);
}

TEST_F(GioFileWatcherTest, AFileWrittenAgainAfterItWasDeletedIsStillWatched) {
  const std::string path = folder.write("again.md", "text");
  watcher.watch_only({path});
  settle();
  std::filesystem::remove(path);
  ASSERT_TRUE(run_until([&] { return saw(path, FileChange::Deleted); }));
  seen.clear();
  // Recreated after the Deleted report; settle and clear skip whatever the recreation itself
  // reports.
  folder.write("again.md", "back");
  settle();
  seen.clear();
  std::ofstream(path, std::ios::app) << "more";
  // A later append must still be seen, so watching goes on by path after the file was deleted and
  // written again.
  EXPECT_TRUE(run_until([&] { return saw(path, FileChange::Changed); }));
}

}  // namespace
}  // namespace inkpress::shell::gtk
