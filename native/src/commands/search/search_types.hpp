#pragma once

// The records of folder search and replace, as they cross the command boundary.

#include <cstdint>
#include <string>
#include <vector>

#include "lib/decode.hpp"
#include "lib/json.hpp"

namespace inkpress::search {

struct SearchOptions {
  std::string query;  // taken literally
  bool case_sensitive = false;
  bool whole_word = false;
  std::vector<std::string> extensions;  // without the dot; empty means every file
};

// One occurrence; offsets are bytes into the UTF-8 line.
struct SearchMatch {
  std::uint32_t line_number = 0;  // from 1
  std::string line_text;          // without its terminator
  std::uint32_t match_start = 0;
  std::uint32_t match_end = 0;  // exclusive
};

struct FileSearchResult {
  std::string file_path;
  std::string file_name;
  std::vector<SearchMatch> matches;
};

// The payload of every "search:progress" event.
struct SearchProgress {
  std::string phase;
  std::string current_file;
  std::string current_file_path;
  std::uint32_t files_scanned = 0;
  std::uint32_t total_files = 0;
  std::uint32_t running_matches = 0;
  std::uint32_t running_files = 0;
};

void to_json(Json& out, const SearchMatch& match);
void to_json(Json& out, const FileSearchResult& result);
void to_json(Json& out, const SearchProgress& progress);

}  // namespace inkpress::search

namespace inkpress::decode {

template <>
struct Decoder<search::SearchOptions> {
  static Result<search::SearchOptions> read(const Json& value);
};

}  // namespace inkpress::decode
