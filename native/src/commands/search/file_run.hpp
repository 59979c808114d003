#pragma once

// What search and replace share: collecting the files, the "search:progress"
// stream, and stopping between files when cancelled.

#include <cstddef>
#include <functional>
#include <span>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "commands/search/file_collection.hpp"
#include "commands/search/search_types.hpp"
#include "lib/event_sink.hpp"
#include "lib/result.hpp"

namespace inkpress::search {

inline constexpr std::string_view kProgressEvent = "search:progress";

struct RunWording {
  std::string file_phase;                         // "searching", "replacing"
  std::string (*status_line)(std::size_t files);  // shown in phase "scanning"
};

struct FileOutcome {
  FileSearchResult listed;  // the file as the result list shows it
  std::size_t matches = 0;  // all its matches, for the progress counters
};

// Works on one file (`work`): an outcome to list, nothing, or a failure that
// ends the run. May be told first of the files it is about to work on, in
// order (`ahead`), to read them together.
struct FileStep {
  std::function<Result<std::optional<FileOutcome>>(const CollectedFile& file)> work;
  std::function<void(std::span<const CollectedFile* const> files)> ahead;
};

// Files are worked on by several threads at once, each with a step of its
// own from this (and so a buffer of its own).
using StepMaker = std::function<FileStep()>;

// Acts on the files that had an outcome, in collection order, once the run
// has been through them all or a cancel stopped it, before its last event.
using Commit = std::function<Status(const std::vector<const CollectedFile*>& files)>;

// Fails with "'{directory}' is not a directory" before sending anything when
// `directory` is not a folder. Otherwise sends "collecting", "scanning", one
// file phase per file and "done"; or "cancelled", with the results so far,
// when `cancel_search` comes between two files. A failing step or commit
// ends the run at once, with no further event.
//
// The files are worked on by `threads` threads at once, but the
// events, their counters and the results come in collection order, exactly
// as one thread going through the files one after another gives them: the
// event of a file is sent once the files before it are done, and a cancel
// or a failure is acted on at the same file as there.
Result<std::vector<FileSearchResult>> run_over_files(std::size_t threads, EventSink& events,
                                                     const std::string& directory, const SearchOptions& options,
                                                     const RunWording& wording, const StepMaker& make_step,
                                                     const Commit& commit);

}  // namespace inkpress::search
