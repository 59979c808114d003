#pragma once

// A stand-in for officecli of the test's own: a shell script that records
// each argument vector it is started with, makes the file a "create" names,
// keeps a copy of each CSV file it is asked to import, and then does what the
// test's behaviour snippet says (exit codes, output, removing itself...).
// In the snippet, $n is the number of the run (from 1) and "$@" its arguments.

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "commands/office/officecli.hpp"
#include "lib/event_sink.hpp"
#include "support/temp_folder.hpp"

namespace inkpress::office::testing {

using Arguments = std::vector<std::string>;

class FakeOfficeCli {
 public:
  explicit FakeOfficeCli(const std::string& behaviour = "");

  ToolPlaces places() const { return {folder_.path() / "bin", std::nullopt, "officecli-fake"}; }
  OfficeCLI tool() const { return OfficeCLI(places()); }
  std::string program() const { return folder_ / "bin/officecli-fake"; }

  // The argument vectors of every run so far, in order.
  std::vector<Arguments> runs() const;
  // The document an export built before renaming it over `output`: the path
  // its "create" run got, which must be a hidden temporary file beside
  // `output` with the same extension (checked here).
  std::string staged_for(const std::string& output) const;
  // The names in the documents' folder, sorted: what an export left there.
  std::vector<std::string> documents_left() const;
  // What the CSV file of run `n` held when the tool was started.
  std::string imported_csv(int n) const;

  // A path in the test's folder for documents.
  std::string path(const std::string& relative) const { return folder_ / ("docs/" + relative); }
  const inkpress::testing::TempFolder& folder() const { return folder_; }

 private:
  inkpress::testing::TempFolder folder_;
};

// Keeps every event sent.
class RecordedEvents final : public EventSink {
 public:
  void emit(std::string_view name, const Json& payload) noexcept override;
  std::vector<std::pair<std::string, Json>> all() const;

 private:
  mutable std::mutex mutex_;
  std::vector<std::pair<std::string, Json>> events_;
};

// The progress payloads sent, as {current, total, progress} and the type.
struct Progress {
  unsigned current, total, progress;
  std::string type;
  bool operator==(const Progress&) const = default;
};
std::vector<Progress> progress_of(const RecordedEvents& events);

// An export's answer with what it wrote to standard error (its log lines).
struct CapturedExport {
  Result<OfficeResult> answer;
  std::string log;
};

template <class Run>
CapturedExport capture_export(Run run) {
  ::testing::internal::CaptureStderr();
  auto answer = run();
  return {std::move(answer), ::testing::internal::GetCapturedStderr()};
}

}  // namespace inkpress::office::testing
