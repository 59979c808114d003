// search_in_files, replace_in_files and cancel_search called by name through
// the router: results, the progress stream, errors and cancellation.

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>

#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "commands/command_table.hpp"
#include "lib/router.hpp"
#include "support/calls.hpp"
#include "support/temp_folder.hpp"

namespace inkpress {
namespace {
using testing::read_bytes;
using testing::TempFolder;

struct Progress {
  std::string phase, file, path;
  std::uint32_t scanned, total, matches, files;
  bool operator==(const Progress&) const = default;
};

// Lets gtest print a Progress readably when an equality assertion on events fails.
void PrintTo(const Progress& p, std::ostream* out) {
  *out << p.phase << " '" << p.file << "' '" << p.path << "' " << p.scanned << "/" << p.total << " m" << p.matches
       << " f" << p.files;
}

// Records "search:progress" events, and lets a test act when one arrives
// (calling cancel_search, for instance) as the window would, mid-run.
class ProgressLog final : public EventSink {
 public:
  // Events other than "search:progress" are dropped, so `events` holds only progress, in emission
  // order.
  void emit(std::string_view name, const Json& p) noexcept override {
    if (name != "search:progress") return;
    events.push_back(Progress{p["phase"], p["current_file"], p["current_file_path"], p["files_scanned"],
                              p["total_files"], p["running_matches"], p["running_files"]});
    // The callback runs inside emit, on the thread doing the run and before it goes on to the next
    // file, which is what lets a test cancel at an exact file.
    if (on_event) on_event(events.back());
  }
  std::vector<Progress> events;
  std::function<void(const Progress&)> on_event;
};

// Appended to every "scanning" message; the per-file and per-line listing limits it mentions are
// the ones the HostileFolders cases check (1000 matches, 100 in one line).
const std::string kLimitsNote = "（每个文件最多列出 1000 处匹配，每行最多 100 处）";

Json options(const std::string& query, bool case_sensitive = true, Json extensions = Json::array()) {
  return Json{{"query", query}, {"case_sensitive", case_sensitive}, {"whole_word", false}, {"extensions", extensions}};
}

class SearchCommands : public ::testing::Test {
 protected:
  // Runs a command by name through the same router the tests share, so a cancel_search issued from
  // a callback reaches the run that is in progress.
  Result<Json> call(const std::string& name, const Json& args) { return testing::call_and_wait(router, name, args); }
  Result<Json> search(const Json& opts) { return call("search_in_files", {{"directory", dir.str()}, {"options", opts}}); }
  Result<Json> replace(const Json& opts, const std::string& with) {
    return call("replace_in_files", {{"directory", dir.str()}, {"options", opts}, {"replaceText", with}});
  }

  // Matches per file path in a result list.
  static std::map<std::string, std::size_t> counts(const Json& results) {
    std::map<std::string, std::size_t> out;
    // Files without matches do not appear in the results, so they are absent from the map rather
    // than mapped to zero.
    for (const auto& file : results) out[file["file_path"]] = file["matches"].size();
    return out;
  }

  // The counters of every per-file event must add up the files before it.
  void expect_running_counters(const std::string& file_phase, const std::map<std::string, std::size_t>& per_file) {
    // `i` mirrors files_scanned, which counts from 1 at the first file event, while `matches` and
    // `files` count only the files before the current one. For example, if a.md comes first with 3
    // matches, the next event shows running_matches 3 and running_files 1.
    std::uint32_t matches = 0, files = 0, i = 0;
    for (const auto& e : log.events) {
      if (e.phase != file_phase) continue;
      EXPECT_EQ(e, (Progress{file_phase, std::filesystem::path(e.path).filename().string(), e.path, ++i, e.total,
                             matches, files}));
      // A file absent from the results adds nothing, so it moves `scanned` forward but not the
      // running counts.
      if (auto found = per_file.find(e.path); found != per_file.end()) {
        matches += static_cast<std::uint32_t>(found->second);
        files += 1;
      }
    }
  }

  // Members are built in declaration order, so the folder, log and pool exist before the router
  // that is handed the log and pool.
  TempFolder dir;
  ProgressLog log;
  TaskPool pool;
  Router router{command_table(), log, pool};
};

TEST_F(SearchCommands, FindsMatchesAndReportsEveryFile) {
  dir.write("a.md", "foo\nbar foo foo\n");
  dir.write("sub/b.md", "nothing\n");
  dir.write("sub/c.txt", "xfoo\r\n");
  // The bytes \xff\xfe are not UTF-8; the "md"/"txt" filter keeps this file out of the first
  // search.
  dir.write("d.bin", "foo \xff\xfe");

  auto result = search(options("foo", true, {"md", "txt"}));
  ASSERT_TRUE(result.ok()) << result.error();
  EXPECT_EQ(counts(*result), (std::map<std::string, std::size_t>{{dir / "a.md", 3}, {dir / "sub/c.txt", 1}}));
  for (const auto& file : *result) {
    if (file["file_name"] != "c.txt") continue;
    // The CRLF ending is stripped from line_text, and the offsets are byte positions in it: "xfoo"
    // gives 1 to 4, with the end exclusive.
    EXPECT_EQ(file, (Json{{"file_path", dir / "sub/c.txt"},
                          {"file_name", "c.txt"},
                          {"matches", Json::array({Json{{"line_number", 1}, {"line_text", "xfoo"},
                                                        {"match_start", 1}, {"match_end", 4}}})}}));
  }

  // The six events are collecting, scanning, one "searching" per filtered file (three here) and
  // done.
  ASSERT_EQ(log.events.size(), 6u);
  EXPECT_EQ(log.events[0], (Progress{"collecting", "", "", 0, 0, 0, 0}));
  EXPECT_EQ(log.events[1], (Progress{"scanning", "已收集 3 个符合类型的文件，开始逐文件搜索..." + kLimitsNote, dir.str(), 0, 3, 0, 0}));
  expect_running_counters("searching", counts(*result));
  // Totals at the end are 3 of 3 files scanned, 4 matches, and 2 files with matches.
  EXPECT_EQ(log.events[5], (Progress{"done", "", "", 3, 3, 4, 2}));

  // With no extension filter the non-UTF-8 file is searched and has nothing.
  ASSERT_TRUE(search(options("foo")).ok());
  // Events 0 to 5 belong to the first run, 6 is the second run's "collecting", and 7 is its
  // "scanning", whose total now includes d.bin.
  EXPECT_EQ(log.events[6 + 1].total, 4u);
}

TEST_F(SearchCommands, FilesOfVeryDifferentSizesAreEachReadWhole) {
  // Small files before and after large ones, so a buffer kept from file to
  // file grows past a megabyte and is reused for smaller files after it.
  const std::string line = std::string(99, 'x') + "\n";
  std::string large;
  for (int i = 0; i < 30000; ++i) large += line;
  dir.write("1.md", "foo\n");
  dir.write("2.md", large + "last foo\n");
  dir.write("3.md", "no\nfoo\n");
  dir.write("4.md", large + large + "foo at the end");
  dir.write("5.md", "\nfoo\n");

  auto result = search(options("foo"));
  ASSERT_TRUE(result.ok()) << result.error();
  std::map<std::string, std::size_t> lines;
  // Only the first match's line is kept for each file, and each file here has exactly one.
  for (const auto& file : *result) lines[file["file_name"]] = file["matches"].at(0)["line_number"];
  EXPECT_EQ(lines, (std::map<std::string, std::size_t>{{"1.md", 1}, {"2.md", 30001}, {"3.md", 2}, {"4.md", 60001},
                                                       {"5.md", 2}}));
}

TEST_F(SearchCommands, FailsWithoutEventsWhenTheFolderIsNotOne) {
  const std::string file = dir.write("a.md", "foo");
  struct Case {
    Json args;
    std::string error;
  };
  const Case cases[] = {
      {{{"directory", file}, {"options", options("foo")}}, "'" + file + "' is not a directory"},
      {{{"directory", dir / "missing"}, {"options", options("foo")}}, "'" + dir / "missing" + "' is not a directory"},
      {{{"directory", dir.str()}}, "command search_in_files missing required key options"},
      {{{"directory", dir.str()}, {"options", {{"query", "a"}, {"case_sensitive", true}, {"extensions", Json::array()}}}},
       "invalid args `options` for command `search_in_files`: missing field `whole_word`"},
      {{{"directory", dir.str()}, {"options", {{"query", 5}}}},
       "invalid args `options` for command `search_in_files`: invalid type: integer `5`, expected a string"},
  };
  for (const auto& c : cases) {
    // The failing args are shown in the trace, so it is clear which case an assertion belongs to.
    SCOPED_TRACE(c.args.dump());
    for (const char* command : {"search_in_files", "replace_in_files"}) {
      Json args = c.args;
      // replaceText is supplied for both commands, so replace_in_files fails on the fault under
      // test and not on a missing replacement.
      args["replaceText"] = "x";
      auto result = call(command, args);
      ASSERT_FALSE(result.ok());
      std::string expected = c.error;
      if (std::string(command) == "replace_in_files") {
        // The 15 characters are "search_in_files"; replace_in_files reports the same message under
        // its own name.
        if (auto at = expected.find("search_in_files"); at != std::string::npos) expected.replace(at, 15, command);
      }
      EXPECT_EQ(result.error(), expected);
    }
  }
  // None of these failures emitted a progress event, and the file was not changed by any of the
  // replace calls.
  EXPECT_TRUE(log.events.empty());
  EXPECT_EQ(read_bytes(file), "foo");
}

TEST_F(SearchCommands, EmptyFolder) {
  auto result = search(options("foo"));
  ASSERT_TRUE(result.ok());
  EXPECT_EQ(*result, Json::array());
  // An empty folder still goes through all three phases, with zero for every counter.
  EXPECT_EQ(log.events, (std::vector<Progress>{
                            {"collecting", "", "", 0, 0, 0, 0},
                            {"scanning", "已收集 0 个符合类型的文件，开始逐文件搜索..." + kLimitsNote, dir.str(), 0, 0, 0, 0},
                            {"done", "", "", 0, 0, 0, 0},
                        }));
}

TEST_F(SearchCommands, CancelDuringARunStopsBeforeTheNextFile) {
  for (int i = 0; i < 5; ++i) dir.write("f" + std::to_string(i) + ".md", "foo foo\n");
  // Cancels while the second file's event is being emitted, that is, inside that run.
  log.on_event = [this](const Progress& e) {
    if (e.phase == "searching" && e.scanned == 2) {
      // A failed ASSERT here returns only from the lambda; the outer test goes on.
      ASSERT_TRUE(call("cancel_search", Json::object()).ok());
    }
  };
  auto result = search(options("foo"));
  ASSERT_TRUE(result.ok()) << result.error();
  // The file being searched when the cancel came is finished; no other is.
  EXPECT_EQ(result->size(), 2u);
  // The five events are collecting, scanning, the two file events, and cancelled.
  ASSERT_EQ(log.events.size(), 5u);
  EXPECT_EQ(log.events[3].phase, "searching");
  EXPECT_EQ(log.events[4], (Progress{"cancelled", "", "", 2, 5, 4, 2}));
  // events[3] is the file during whose event the cancel was issued; its matches are still in the
  // result.
  EXPECT_EQ(counts(*result).count(log.events[3].path), 1u);

  // The flag stays set until the next run, which clears it.
  log.on_event = nullptr;
  // Sets the flag with no run in progress; the run that follows still searches all five files.
  ASSERT_TRUE(call("cancel_search", Json::object()).ok());
  auto next = search(options("foo"));
  ASSERT_TRUE(next.ok());
  EXPECT_EQ(next->size(), 5u);
  EXPECT_EQ(log.events.back().phase, "done");
}

TEST_F(SearchCommands, CancelArrivesFromAnotherThreadWhileASearchRuns) {
  for (int i = 0; i < 4; ++i) dir.write("f" + std::to_string(i) + ".md", "foo\n");
  std::mutex mutex;
  std::condition_variable changed;
  bool searching = false, cancelled = false;
  // The search holds at its first file until the cancel has been delivered.
  log.on_event = [&](const Progress& e) {
    if (e.phase != "searching") return;
    std::unique_lock lock(mutex);
    searching = true;
    changed.notify_all();
    // Blocks the search thread inside emit at its first file until the main thread has finished
    // cancel_search.
    changed.wait(lock, [&] { return cancelled; });
  };
  // Runs on its own thread, because the callback above blocks whoever is emitting.
  std::future<Result<Json>> running = std::async(std::launch::async, [&] { return search(options("foo")); });
  {
    std::unique_lock lock(mutex);
    changed.wait(lock, [&] { return searching; });
  }
  auto cancel = call("cancel_search", Json::object());
  ASSERT_TRUE(cancel.ok());
  // cancel_search answers with a JSON null.
  EXPECT_EQ(*cancel, nullptr);
  {
    std::lock_guard lock(mutex);
    cancelled = true;
  }
  changed.notify_all();
  auto result = running.get();
  ASSERT_TRUE(result.ok());
  // The file held at the time of the cancel finishes; the remaining three are not searched.
  EXPECT_EQ(result->size(), 1u);
  EXPECT_EQ(log.events.back(), (Progress{"cancelled", "", "", 1, 4, 1, 1}));
}

TEST_F(SearchCommands, AStopFollowedAtOnceByANewSearchStopsOnlyTheOldOne) {
  for (int i = 0; i < 3; ++i) dir.write("old/f" + std::to_string(i) + ".md", "foo\n");
  dir.write("new/g.md", "foo\n");
  Result<Json> second = fail("not run");
  bool stopped = false;
  // At the first file of the old run, the user stops it and searches again
  // before it has looked at the flag.
  log.on_event = [&](const Progress& e) {
    // `stopped` makes this act only once, and the path check keeps the nested run's events under
    // "new" from triggering it.
    if (stopped || e.phase != "searching" || !e.path.starts_with(dir / "old")) return;
    stopped = true;
    ASSERT_TRUE(call("cancel_search", Json::object()).ok());
    // The new search runs to its end inside the old run's callback, before the old run can check
    // for cancellation.
    second = call("search_in_files", {{"directory", dir / "new"}, {"options", options("foo")}});
  };
  auto first = call("search_in_files", {{"directory", dir / "old"}, {"options", options("foo")}});
  ASSERT_TRUE(second.ok()) << second.error();
  EXPECT_EQ(second->size(), 1u);
  ASSERT_TRUE(first.ok()) << first.error();
  EXPECT_EQ(first->size(), 1u);
  std::vector<std::string> ends;
  for (const auto& e : log.events)
    if (e.phase == "done" || e.phase == "cancelled") ends.push_back(e.phase);
  // The new run's "done" is emitted first because it completes inside the old run's callback; the
  // old run then ends "cancelled" with its one finished file.
  EXPECT_EQ(ends, (std::vector<std::string>{"done", "cancelled"}));
}

TEST_F(SearchCommands, CancelBeforeARunHasNoEffect) {
  dir.write("a.md", "foo");
  // With no run in progress the cancel leaves nothing for the next run to see.
  ASSERT_TRUE(call("cancel_search", Json::object()).ok());
  auto result = search(options("foo"));
  ASSERT_TRUE(result.ok());
  EXPECT_EQ(result->size(), 1u);
  EXPECT_EQ(log.events.back().phase, "done");
}

class ReplaceCommands : public SearchCommands {};

// Lets a test tell whether a path now names a different file, as it does after a new file is
// renamed over it.
ino_t inode_of(const std::string& path) {
  struct stat info {};
  ::stat(path.c_str(), &info);
  return info.st_ino;
}

TEST_F(ReplaceCommands, RewritesMatchingFilesAtomicallyAndLeavesOthersAlone) {
  const std::string crlf = dir.write("crlf.md", "Say HELLO\r\nand hello\r\nbye\r\n");
  const std::string untouched = dir.write("sub/none.md", "nothing here\n");
  const std::string other_type = dir.write("skip.txt", "hello");
  ::chmod(crlf.c_str(), 0640);
  const ino_t crlf_inode = inode_of(crlf), untouched_inode = inode_of(untouched);

  // The search is case-insensitive and limited to "md", so skip.txt is never opened.
  auto result = replace(options("hello", false, {"md"}), "bye");
  ASSERT_TRUE(result.ok()) << result.error();
  // Both spellings of "hello" are replaced, the CRLF line endings survive, and the line without a
  // match keeps its bytes.
  EXPECT_EQ(read_bytes(crlf), "Say bye\r\nand bye\r\nbye\r\n");
  EXPECT_EQ(read_bytes(untouched), "nothing here\n");
  EXPECT_EQ(read_bytes(other_type), "hello");
  // Rewritten through a new file renamed over the old one, keeping its mode;
  // a file without matches is not written at all.
  EXPECT_NE(inode_of(crlf), crlf_inode);
  EXPECT_EQ(inode_of(untouched), untouched_inode);
  struct stat info {};
  ::stat(crlf.c_str(), &info);
  // Compares only the permission bits, not the file type bits.
  EXPECT_EQ(info.st_mode & 07777, 0640u);

  // The matches as they were before the change.
  EXPECT_EQ(*result, Json::parse(R"([{"file_path": ")" + crlf + R"(", "file_name": "crlf.md", "matches": [
      {"line_number": 1, "line_text": "Say HELLO", "match_start": 4, "match_end": 9},
      {"line_number": 2, "line_text": "and hello", "match_start": 4, "match_end": 9}]}])"));
  // The total of 2 counts both .md files, including none.md, which has no matches.
  EXPECT_EQ(log.events[1], (Progress{"scanning", "已收集 2 个文件，开始替换..." + kLimitsNote, dir.str(), 0, 2, 0, 0}));
  expect_running_counters("replacing", counts(*result));
  // The final totals are 2 files scanned, 2 matches, and 1 file changed.
  EXPECT_EQ(log.events.back(), (Progress{"done", "", "", 2, 2, 2, 1}));
  EXPECT_EQ(log.events.size(), 5u);
}

// Folders as real disks hold them. Each case is searched, then replaced: the
// search lists each file once with its matches, the replace rewrites each
// file once, every match at its own place, or fails touching nothing.
TEST_F(ReplaceCommands, HostileFolders) {
  namespace fs = std::filesystem;
  using Setup = std::function<void(const TempFolder&)>;
  struct Case {
    const char* name;
    Setup setup;
    std::string query;
    bool case_sensitive;
    std::string replacement;
    // `files` and `matches` are what the search lists, not what the replace changes.
    std::size_t files, matches;  // listed by the search
    std::map<std::string, std::string> after;  // file contents after the replace
    std::string error;  // of the replace, "{dir}" standing for the folder
  };
  auto write = [](std::string name, std::string bytes) {
    return [=](const TempFolder& d) { d.write(name, bytes); };
  };
  auto both = [](Setup a, Setup b) {
    return [=](const TempFolder& d) { a(d); b(d); };
  };
  const std::string long_line(20000, 'a');
  std::string many_lines;
  for (int i = 0; i < 2000; ++i) many_lines += "x a\n";
  // Each case pairs a folder layout with the query, the expected listing, the expected bytes
  // afterwards, and the replace error if there is one.
  const std::vector<Case> cases = {
      {"any case, lengths changed by lowering", write("a.md", "Un CAFÉ ici et un café\n"), "café", false, "chocolat", 1,
       2, {{"a.md", "Un chocolat ici et un chocolat\n"}}, ""},
      {"a character that lowers to two", write("a.md", "İstanbul is\n"), "i", false, "[i]", 1, 2,
       {{"a.md", "[i]stanbul [i]s\n"}}, ""},
      {"a linked folder", both(write("real/a.md", "foo\n"),
                               [](const TempFolder& d) { fs::create_directory_symlink("real", d.path() / "link"); }),
       "foo", true, "foo bar", 1, 1, {{"real/a.md", "foo bar\n"}}, ""},
      {"a linked file", both(write("a.md", "foo\n"),
                             [](const TempFolder& d) { fs::create_symlink("a.md", d.path() / "b.md"); }),
       "foo", true, "foo bar", 1, 1, {{"a.md", "foo bar\n"}}, ""},
      {"a hard link", both(write("a.md", "foo\n"),
                           [](const TempFolder& d) { fs::create_hard_link(d.path() / "a.md", d.path() / "h.md"); }),
       "foo", true, "foo bar", 1, 1, {{"a.md", "foo bar\n"}, {"h.md", "foo bar\n"}}, ""},
      {"a folder name that is not UTF-8", write("dir\xfe/a.md", "foo\n"), "foo", true, "bar", 1, 1,
       {{"dir\xfe/a.md", "bar\n"}}, ""},
      // Listed: the first 100 of the line; replaced: all of them.
      {"one long line", write("a.md", long_line), "a", true, "bb", 1, 100, {{"a.md", std::string(40000, 'b')}}, ""},
      {"many matching lines", write("a.md", many_lines), "a", true, "", 1, 1000,
       {{"a.md", [&] { std::string out; for (int i = 0; i < 2000; ++i) out += "x \n"; return out; }()}}, ""},
      {"a FIFO", both(write("a.md", "foo\n"), [](const TempFolder& d) { ::mkfifo((d / "pipe.md").c_str(), 0600); }),
       "foo", true, "bar", 1, 1, {{"a.md", "bar\n"}}, ""},
      // Too large to read: passed over by the search, stops the replace.
      {"a huge sparse file", both(write("a.md", "foo\n"),
                                  [](const TempFolder& d) {
                                    // The huge file is resized to 64 GiB with no data written, so
                                    // it takes up little disk space.
                                    d.write("huge.md", "foo\n");
                                    fs::resize_file(d.path() / "huge.md", std::uintmax_t{64} << 30);
                                  }),
       "foo", true, "bar", 1, 1, {{"a.md", "foo\n"}},
       "Failed to read '{dir}/huge.md': File too large (os error 27)"},
  };
  // One case at a time, so that a failed assertion ends only its own case.
  auto check = [&](const Case& c) {
    // Each case gets a fresh folder, so cases cannot see each other's files.
    TempFolder folder;
    c.setup(folder);
    const Json args = {{"directory", folder.str()}, {"options", options(c.query, c.case_sensitive)}};
    auto found = call("search_in_files", args);
    ASSERT_TRUE(found.ok()) << found.error();
    std::size_t matches = 0;
    for (const auto& file : *found) {
      for (const auto& match : file["matches"]) {
        ++matches;
        // Long lines come as a stretch around the match, which the offsets index.
        const std::string line = match["line_text"];
        // A line with a match is listed as a stretch of at most 1000 bytes, even when the source
        // line is 20000 bytes long.
        EXPECT_LE(line.size(), 1000u);
        EXPECT_LT(match["match_start"], match["match_end"]);
        EXPECT_LE(match["match_end"], line.size());
      }
    }
    EXPECT_EQ(found->size(), c.files);
    EXPECT_EQ(matches, c.matches);

    Json replace_args = args;
    replace_args["replaceText"] = c.replacement;
    auto replaced = call("replace_in_files", replace_args);
    // An empty error means the replace must succeed and report the same number of files the search
    // listed.
    if (c.error.empty()) {
      ASSERT_TRUE(replaced.ok()) << replaced.error();
      EXPECT_EQ(replaced->size(), c.files);
    } else {
      ASSERT_FALSE(replaced.ok());
      std::string error = c.error;
      // Swaps the five characters "{dir}" for this case's folder path.
      error.replace(error.find("{dir}"), 5, folder.str());
      EXPECT_EQ(replaced.error(), error);
    }
    // Files not named in `after` are not checked.
    for (const auto& [name, content] : c.after) EXPECT_EQ(read_bytes(folder / name), content) << name;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    check(c);
  }
}

TEST_F(ReplaceCommands, AFileThatIsNotUtf8StopsTheRunBeforeAnythingIsWritten) {
  // Whichever the listing gives first, neither file is rewritten.
  const std::string good = dir.write("good.md", "foo\n");
  const std::string bad = dir.write("bad.md", "foo \xff\n");
  // The error names bad.md whatever the directory order, and neither file has been changed.
  auto result = replace(options("foo"), "bar");
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error(), "Failed to read '" + bad + "': stream did not contain valid UTF-8");
  EXPECT_EQ(read_bytes(bad), "foo \xff\n");
  EXPECT_EQ(read_bytes(good), "foo\n");
  // No event follows the failure.
  EXPECT_EQ(log.events.back().phase, "replacing");
  // The last event is the file event for bad.md; no "done" or "cancelled" event follows it.
  EXPECT_EQ(log.events.back().path, bad);
}

TEST_F(ReplaceCommands, AFailedWriteNamesTheFileAndKeepsItWhole) {
  // The file lies on a file system with no room left for its new copy.
  const std::string full = dir / "full";
  std::filesystem::create_directory(full);
  // Mounting needs privilege, so without root the test is skipped instead of failing.
  if (::mount("tmpfs", full.c_str(), "tmpfs", 0, "size=64k") != 0) GTEST_SKIP() << "mounting a small tmpfs needs root";
  struct Unmount {
    std::string path;
    // Unmounts when the test ends, even after a failed assertion or a skip.
    ~Unmount() { ::umount(path.c_str()); }
  } unmount{full};
  const std::string file = dir.write("full/doc.md", "foo\n");
  // Appends 4 KiB at a time until the filler reaches 64 KiB; the cap of 64 rounds ends the loop if
  // writes stop growing the file.
  for (int i = 0; read_bytes(full + "/filler").size() < (64u << 10) && i < 64; ++i) {
    std::ofstream filler(full + "/filler", std::ios::app);
    filler << std::string(4096, 'x');
  }

  auto result = replace(options("foo"), "bar");
  ASSERT_FALSE(result.ok());
  // The error names the file being rewritten and carries the system's message and code for a full
  // device.
  EXPECT_EQ(result.error(), "Failed to write '" + file + "': No space left on device (os error 28)");
  // The original bytes survive the failed write.
  EXPECT_EQ(read_bytes(file), "foo\n");
  EXPECT_EQ(log.events.back().phase, "replacing");
}

TEST_F(ReplaceCommands, CancelKeepsTheFilesAlreadyRewritten) {
  for (int i = 0; i < 4; ++i) dir.write("f" + std::to_string(i) + ".md", "foo\n");
  log.on_event = [this](const Progress& e) {
    // The cancel comes during the second file's event, while that file is being replaced.
    if (e.phase == "replacing" && e.scanned == 2) {
      ASSERT_TRUE(call("cancel_search", Json::object()).ok());
    }
  };
  auto result = replace(options("foo"), "bar");
  ASSERT_TRUE(result.ok());
  EXPECT_EQ(result->size(), 2u);
  // The final event shows 2 of 4 files scanned, with 2 matches in 2 files.
  EXPECT_EQ(log.events.back(), (Progress{"cancelled", "", "", 2, 4, 2, 2}));
  int rewritten = 0;
  // The count is of files whose bytes were rewritten, not which ones; exactly two must have been.
  for (int i = 0; i < 4; ++i) rewritten += read_bytes(dir / ("f" + std::to_string(i) + ".md")) == "bar\n";
  EXPECT_EQ(rewritten, 2);
}

}  // namespace
}  // namespace inkpress
