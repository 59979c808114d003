#pragma once

// Search and replace of a literal across the files of a folder, with progress
// on "search:progress" and cancellation between files.

#include <cstddef>
#include <string>
#include <vector>

#include "commands/search/search_types.hpp"
#include "lib/event_sink.hpp"
#include "lib/result.hpp"

namespace inkpress::search {

// Files are read and searched on one thread per core.
Result<std::vector<FileSearchResult>> search_in_files(EventSink& events, const std::string& directory,
                                                      const SearchOptions& options);

// Stops every search or replace running now before its next file.
Status cancel_search();

// Rewrites every file with a match, atomically, and lists each rewritten file
// with the matches as found before the change.
// Files are read and checked on one thread per core, and rewritten on one.
Result<std::vector<FileSearchResult>> replace_in_files(EventSink& events, const std::string& directory,
                                                       const SearchOptions& options, const std::string& replace_text);

// The same on `threads` threads, which changes nothing of what they answer,
// send or write: results, events and files are those of one thread.
Result<std::vector<FileSearchResult>> search_on_threads(std::size_t threads, EventSink& events,
                                                        const std::string& directory, const SearchOptions& options);
Result<std::vector<FileSearchResult>> replace_on_threads(std::size_t threads, EventSink& events,
                                                         const std::string& directory, const SearchOptions& options,
                                                         const std::string& replace_text);

}  // namespace inkpress::search
