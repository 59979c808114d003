#pragma once

// What search and replace share: clearing the cancellation flag, collecting
// the files, the "search:progress" stream and stopping between files.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "commands/search/matcher.hpp"
#include "commands/search/search_types.hpp"
#include "lib/event_sink.hpp"
#include "lib/result.hpp"

namespace inkpress::search {

inline constexpr std::string_view kProgressEvent = "search:progress";

struct RunWording {
  std::string file_phase;                         // "searching", "replacing"
  std::string (*status_line)(std::size_t files);  // shown in phase "scanning"
};

// Works on one file: a result to list, nothing, or a failure that ends the run.
using FileStep = std::function<Result<std::optional<FileSearchResult>>(const std::string& path)>;

// Fails with "'{directory}' is not a directory" before sending anything when
// `directory` is not a folder. Otherwise sends "collecting", "scanning", one
// file phase per file and "done"; or "cancelled" and the results so far when
// a cancel arrives between two files. A failing step ends the run at once,
// with no further event.
Result<std::vector<FileSearchResult>> run_over_files(EventSink& events, const std::string& directory,
                                                     const SearchOptions& options, const RunWording& wording,
                                                     const FileStep& step);

FileSearchResult to_file_result(const std::string& path, const std::vector<LineMatches>& lines);

}  // namespace inkpress::search
