/*
 * Runs a fake office tool for the tests: the constructor writes a shell script into a temporary
 * folder's bin directory, and each run of that script raises a counter file, saves its arguments
 * NUL-separated as run.<n>, and for create or import leaves an empty file or a copy of the CSV.
 * The query methods only read those files back afterwards, so they see runs that have already
 * ended. RecordedEvents gathers events under a mutex, and progress_of turns them into Progress
 * values while checking each one's name and keys.
 */
#include "office/fake_officecli.hpp"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace inkpress::office::testing {
namespace fs = std::filesystem;

namespace {

// The fixed start of the script. The counter lives in bin/count, so run numbers go on from 1 for
// as long as the folder exists. The test's snippet is appended after this and an exit 0 closes it,
// so a snippet that does not exit still succeeds.
constexpr const char* kStart = R"sh(#!/bin/sh
here=$(dirname "$0")
n=$(( $(cat "$here/count" 2>/dev/null || echo 0) + 1 ))
echo "$n" > "$here/count"
printf '%s\0' "$@" > "$here/run.$n"
case "$1" in
  create) true 2>/dev/null >"$2" ;;
  import) cp "$4" "$here/csv.$n" ;;
esac
)sh";

}  // namespace

FakeOfficeCli::FakeOfficeCli(const std::string& behaviour) {
  fs::create_directories(folder_.path() / "docs");
  // Mode 0755 lets the tool start the script; tests take it away again with chmod to make a start
  // fail.
  const auto script = folder_.write("bin/officecli-fake", kStart + behaviour + "\nexit 0\n");
  ::chmod(script.c_str(), 0755);
}

std::vector<Arguments> FakeOfficeCli::runs() const {
  std::vector<Arguments> runs;
  // Reads run.1, run.2 and so on until the first missing number, which gives every run in order
  // because the numbers are consecutive.
  for (int n = 1;; ++n) {
    const fs::path file = folder_.path() / "bin" / ("run." + std::to_string(n));
    if (!fs::exists(file)) return runs;
    const std::string bytes = inkpress::testing::read_bytes(file);
    Arguments arguments;
    // printf ends every argument with a NUL, so the last find lands on the final byte and start
    // then reaches the size. A run with no arguments leaves an empty file and yields an empty
    // vector.
    for (std::size_t start = 0; start < bytes.size();) {
      const auto end = bytes.find('\0', start);
      arguments.push_back(bytes.substr(start, end - start));
      start = end + 1;
    }
    runs.push_back(std::move(arguments));
  }
}

std::string FakeOfficeCli::staged_for(const std::string& output) const {
  const auto all = runs();
  // The first run must be a create with a path; otherwise the test is marked failed here and gets
  // an empty string.
  if (all.empty() || all[0].size() < 2 || all[0][0] != "create") {
    ADD_FAILURE() << "no create run";
    return {};
  }
  const fs::path staged = all[0][1];
  const fs::path wanted = output;
  const std::string name = staged.filename().string();
  EXPECT_EQ(staged.parent_path(), wanted.parent_path()) << staged;
  // For example, an output of docs/deck.pptx needs a staged name in docs that starts with
  // ".deck.pptx." and ends with ".tmp.pptx".
  EXPECT_TRUE(name.starts_with("." + wanted.filename().string() + ".")) << name;
  EXPECT_TRUE(name.ends_with(".tmp" + wanted.extension().string())) << name;
  return staged.string();
}

std::vector<std::string> FakeOfficeCli::documents_left() const {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder_.path() / "docs")) names.push_back(entry.path().filename());
  // Directory order is unspecified, so the names are sorted to make comparisons stable.
  std::sort(names.begin(), names.end());
  return names;
}

std::string FakeOfficeCli::imported_csv(int n) const {
  return inkpress::testing::read_bytes(folder_.path() / "bin" / ("csv." + std::to_string(n)));
}

void RecordedEvents::emit(std::string_view name, const Json& payload) noexcept {
  // The mutex lets an export emit from another thread while a test calls all; all returns a copy
  // made under the lock.
  std::lock_guard lock(mutex_);
  events_.emplace_back(std::string(name), payload);
}

std::vector<std::pair<std::string, Json>> RecordedEvents::all() const {
  std::lock_guard lock(mutex_);
  return events_;
}

std::vector<Progress> progress_of(const RecordedEvents& events) {
  std::vector<Progress> progress;
  for (const auto& [name, payload] : events.all()) {
    EXPECT_EQ(name, "office-export-progress");
    // A progress payload must hold exactly four keys, the four read below, and nothing else.
    EXPECT_EQ(payload.size(), 4u) << payload.dump();
    progress.push_back({payload.at("current").get<unsigned>(), payload.at("total").get<unsigned>(),
                        payload.at("progress").get<unsigned>(), payload.at("exportType").get<std::string>()});
  }
  return progress;
}

}  // namespace inkpress::office::testing
