#pragma once

// What search and replace share: collecting the files, the "search:progress"
// stream, and stopping between files when cancelled.

#include <cstddef>
#include <functional>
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

// Works on one file: an outcome to list, nothing, or a failure that ends the run.
using FileStep = std::function<Result<std::optional<FileOutcome>>(const CollectedFile& file)>;

// Acts on the files that had an outcome, in collection order, once the run
// has been through them all or a cancel stopped it, before its last event.
using Commit = std::function<Status(const std::vector<const CollectedFile*>& files)>;

// Fails with "'{directory}' is not a directory" before sending anything when
// `directory` is not a folder. Otherwise sends "collecting", "scanning", one
// file phase per file and "done"; or "cancelled", with the results so far,
// when `cancel_search` comes between two files. A failing step or commit
// ends the run at once, with no further event.
Result<std::vector<FileSearchResult>> run_over_files(EventSink& events, const std::string& directory,
                                                     const SearchOptions& options, const RunWording& wording,
                                                     const FileStep& step, const Commit& commit);

}  // namespace inkpress::search
