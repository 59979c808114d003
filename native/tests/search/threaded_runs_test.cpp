// Search and replace on several threads against the same run on one: the
// same results byte for byte, the same progress events in the same order,
// the same files on disk, the same error; and a cancel at a given file acts
// at that file whatever the number of threads.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "commands/search/search_commands.hpp"
#include "support/temp_folder.hpp"

namespace inkpress::search {
namespace {

namespace fs = std::filesystem;
using testing::read_bytes;
using testing::TempFolder;

// Every place `from` occurs in `text` becomes `to`.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
  for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

// Records the events with the run's folder written as "{dir}", so that runs
// in different folders compare; cancels every run when the file phase
// reaches `cancel_at`.
class EventLog final : public EventSink {
 public:
  EventLog(std::string folder, std::optional<std::uint32_t> cancel_at)
      : folder_(std::move(folder)), cancel_at_(cancel_at) {}

  void emit(std::string_view name, const Json& payload) noexcept override {
    events.push_back(std::string(name) + " " + replaced(payload.dump(), folder_, "{dir}"));
    const std::string phase = payload["phase"];
    if (cancel_at_ && (phase == "searching" || phase == "replacing") && payload["files_scanned"] == *cancel_at_)
      cancel_search();
  }

  std::vector<std::string> events;

 private:
  std::string folder_;
  std::optional<std::uint32_t> cancel_at_;
};

// What a run gave: its answer, its events and the files it left.
struct Observed {
  std::string answer;
  std::vector<std::string> events;
  std::map<std::string, std::string> files;
  bool operator==(const Observed&) const = default;
};

std::map<std::string, std::string> contents(const TempFolder& folder) {
  std::map<std::string, std::string> out;
  for (const auto& entry : fs::recursive_directory_iterator(folder.path())) {
    if (entry.is_regular_file() && !entry.is_symlink())
      out[fs::relative(entry.path(), folder.path()).string()] = read_bytes(entry.path());
  }
  return out;
}

using Setup = std::function<void(const TempFolder&)>;

struct Case {
  const char* name;
  Setup setup;
  SearchOptions options;
  std::string replacement;
};

enum class Kind { Search, Replace };

Observed run(Kind kind, const Case& c, std::size_t threads, std::optional<std::uint32_t> cancel_at) {
  TempFolder folder;
  c.setup(folder);
  EventLog log(folder.str(), cancel_at);
  const auto answer = kind == Kind::Search
                          ? search_on_threads(threads, log, folder.str(), c.options)
                          : replace_on_threads(threads, log, folder.str(), c.options, c.replacement);
  const std::string text = answer ? Json(*answer).dump() : "error: " + answer.error();
  return Observed{replaced(text, folder.str(), "{dir}"), log.events, contents(folder)};
}

std::string numbered(const char* stem, int i) { return stem + std::to_string(i) + ".md"; }

// Files of very different sizes, the large ones first, so that on several
// threads later files are done before earlier ones.
void uneven_files(const TempFolder& d) {
  for (int i = 0; i < 4; ++i) {
    std::string big;
    for (int line = 0; line < 10000; ++line) big += "plain line of text " + std::to_string(line) + "\n";
    d.write(numbered("big/b", i), big + "ink at the end\n");
  }
  for (int i = 0; i < 200; ++i) d.write(numbered("small/s", i), i % 3 == 0 ? "Ink and ink\nINK\n" : "nothing\n");
}

void nested_folders(const TempFolder& d) {
  for (int i = 0; i < 120; ++i) {
    const std::string folder = "f" + std::to_string(i % 7) + "/g" + std::to_string(i % 3) + "/";
    d.write(folder + numbered("n", i), i % 2 ? "x ink y ink\n" : "no match\n");
  }
}

// Files passed over or failing: bytes that are not UTF-8 (which stop a
// replace at that file), a FIFO, a link to a file and a hard link.
void awkward_files(const TempFolder& d) {
  for (int i = 0; i < 30; ++i) d.write(numbered("a", i), "ink " + std::to_string(i) + "\n");
  d.write("m/bad.md", "ink \xff\xfe\n");
  d.write("m/after.md", "ink\n");
  ::mkfifo((d / "m/pipe.md").c_str(), 0600);
  fs::create_symlink(d.path() / "a0.md", d.path() / "link.md");
  fs::create_hard_link(d.path() / "a1.md", d.path() / "hard.md");
}

void accented_text(const TempFolder& d) {
  for (int i = 0; i < 60; ++i) d.write(numbered("c", i), i % 2 ? "Un CAFÉ ici\nİstanbul café\n" : "thé\n");
}

void empty_folder(const TempFolder&) {}

SearchOptions query(std::string text, bool case_sensitive, std::vector<std::string> extensions = {}) {
  return SearchOptions{std::move(text), case_sensitive, false, std::move(extensions)};
}

const std::vector<Case>& cases() {
  static const std::vector<Case> all = {
      {"large files first", uneven_files, query("ink", false), "pen"},
      {"nested folders", nested_folders, query("ink", true), "[ink]"},
      {"files passed over or failing", awkward_files, query("ink", true), "pen"},
      {"case folding outside ASCII", accented_text, query("café", false), "tea"},
      {"an extension filter", nested_folders, query("ink", true, {"txt"}), "pen"},
      {"an empty folder", empty_folder, query("ink", true), "pen"},
  };
  return all;
}

// Where a run is cancelled: not at all, at its first file, in its middle.
const std::vector<std::optional<std::uint32_t>> kCancelPoints = {std::nullopt, 1, 20};

// Names the first difference rather than printing two whole runs.
void expect_same(const Observed& got, const Observed& want) {
  if (got.answer != want.answer) {
    const auto at = std::mismatch(got.answer.begin(), got.answer.end(), want.answer.begin(), want.answer.end());
    const auto offset = static_cast<std::size_t>(at.first - got.answer.begin());
    ADD_FAILURE() << "answers differ from byte " << offset << ": " << got.answer.substr(offset, 200) << "\nwanted "
                  << want.answer.substr(offset, 200);
  }
  EXPECT_EQ(got.events.size(), want.events.size());
  for (std::size_t i = 0; i < std::min(got.events.size(), want.events.size()); ++i) {
    if (got.events[i] == want.events[i]) continue;
    ADD_FAILURE() << "event " << i << ": " << got.events[i] << "\nwanted " << want.events[i];
    break;
  }
  for (const auto& [name, bytes] : want.files) {
    const auto found = got.files.find(name);
    EXPECT_TRUE(found != got.files.end() && found->second == bytes) << name << " differs";
  }
  EXPECT_EQ(got.files.size(), want.files.size());
}

void expect_same_on_any_threads(Kind kind) {
  for (const Case& c : cases()) {
    for (const auto cancel_at : kCancelPoints) {
      SCOPED_TRACE(::testing::Message() << c.name << ", cancel at " << (cancel_at ? std::to_string(*cancel_at) : "none"));
      const Observed one = run(kind, c, 1, cancel_at);
      ASSERT_FALSE(one.events.empty());
      for (const std::size_t threads : {2u, 4u}) {
        SCOPED_TRACE(::testing::Message() << threads << " threads");
        const Observed many = run(kind, c, threads, cancel_at);
        expect_same(many, one);
      }
    }
  }
}

TEST(ThreadedRuns, SearchGivesWhatOneThreadGives) { expect_same_on_any_threads(Kind::Search); }

TEST(ThreadedRuns, ReplaceGivesWhatOneThreadGives) { expect_same_on_any_threads(Kind::Replace); }

// The comparison above means something only if the runs did work and the
// cancels took effect: a few landmarks of the one-thread runs.
TEST(ThreadedRuns, TheComparedRunsFindReplaceAndCancel) {
  const Case& uneven = cases()[0];
  const Observed found = run(Kind::Search, uneven, 4, std::nullopt);
  EXPECT_NE(found.answer.find("{dir}/big/b3.md"), std::string::npos);
  EXPECT_NE(found.events.back().find("\"phase\":\"done\""), std::string::npos);

  const Observed cancelled = run(Kind::Search, uneven, 4, 20);
  EXPECT_NE(cancelled.events.back().find("\"phase\":\"cancelled\""), std::string::npos);
  EXPECT_NE(cancelled.events.back().find("\"total_files\":204"), std::string::npos);

  const Observed rewritten = run(Kind::Replace, cases()[1], 4, std::nullopt);
  EXPECT_EQ(rewritten.files.at("f1/g1/n1.md"), "x [ink] y [ink]\n");

  const Observed stopped = run(Kind::Replace, cases()[2], 4, std::nullopt);
  EXPECT_EQ(stopped.answer.rfind("error: Failed to read '{dir}/m/bad.md'", 0), 0u) << stopped.answer;
  EXPECT_EQ(stopped.files.at("a2.md"), "ink 2\n");
}

}  // namespace
}  // namespace inkpress::search
