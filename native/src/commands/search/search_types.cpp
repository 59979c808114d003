/*
 * Turns the search records into JSON objects whose keys come out in the order written here, and
 * reads SearchOptions from a JSON object through RecordReader.
 */
#include "commands/search/search_types.hpp"

namespace inkpress::search {

void to_json(Json& out, const SearchMatch& match) {
  out = Json{{"line_number", match.line_number},
             {"line_text", match.line_text},
             {"match_start", match.match_start},
             {"match_end", match.match_end}};
}

void to_json(Json& out, const FileSearchResult& result) {
  // The matches vector becomes a JSON array, each element built by the SearchMatch overload above.
  out = Json{{"file_path", result.file_path}, {"file_name", result.file_name}, {"matches", result.matches}};
}

void to_json(Json& out, const SearchProgress& progress) {
  out = Json{{"phase", progress.phase},
             {"current_file", progress.current_file},
             {"current_file_path", progress.current_file_path},
             {"files_scanned", progress.files_scanned},
             {"total_files", progress.total_files},
             {"running_matches", progress.running_matches},
             {"running_files", progress.running_files}};
}

}  // namespace inkpress::search

namespace inkpress::decode {

Result<search::SearchOptions> Decoder<search::SearchOptions>::read(const Json& value) {
  search::SearchOptions options;
  RecordReader in(value, "SearchOptions");
  in.field("query", options.query);
  in.field("case_sensitive", options.case_sensitive);
  in.field("whole_word", options.whole_word);
  in.field("extensions", options.extensions);
  // All four keys are required, extensions included; the first missing or mistyped key is the
  // failure returned, and the partly filled options are dropped.
  if (auto done = in.finish(); !done) return done.failure();
  return options;
}

}  // namespace inkpress::decode
