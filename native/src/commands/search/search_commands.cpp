#include "commands/search/search_commands.hpp"

#include "commands/files/path_text.hpp"
#include "commands/search/cancellation.hpp"
#include "commands/search/file_buffer.hpp"
#include "commands/search/file_run.hpp"
#include "commands/search/matcher.hpp"
#include "commands/search/replacement.hpp"
#include "lib/utf8.hpp"
#include "platform/file_io.hpp"

namespace inkpress::search {
namespace {

std::string search_status(std::size_t files) {
  return "已收集 " + std::to_string(files) + " 个符合类型的文件，开始逐文件搜索...";
}

std::string replace_status(std::size_t files) { return "已收集 " + std::to_string(files) + " 个文件，开始替换..."; }

}  // namespace

Result<std::vector<FileSearchResult>> search_in_files(EventSink& events, const std::string& directory,
                                                      const SearchOptions& options) {
  const Matcher matcher(options);
  FileBuffer buffer;
  // Unreadable files and files that are not UTF-8 simply have no matches.
  auto search_file = [&](const std::string& path) -> Result<std::optional<FileSearchResult>> {
    const auto bytes = buffer.read(path);
    if (!bytes) return std::optional<FileSearchResult>{};
    const auto lines = matcher.find_in_file(*bytes);
    if (lines.empty()) return std::optional<FileSearchResult>{};
    return std::optional{to_file_result(path, lines)};
  };
  return run_over_files(events, directory, options, RunWording{"searching", search_status}, search_file);
}

Status cancel_search() {
  request_cancel();
  return success();
}

Result<std::vector<FileSearchResult>> replace_in_files(EventSink& events, const std::string& directory,
                                                       const SearchOptions& options, const std::string& replace_text) {
  const Matcher matcher(options);
  auto replace_file = [&](const std::string& path) -> Result<std::optional<FileSearchResult>> {
    const auto text = platform::read_whole_file(path);
    if (!text) return fail("Failed to read " + files::quoted_path(path) + ": " + text.error());
    if (!is_valid_utf8(*text)) return fail("Failed to read " + files::quoted_path(path) + ": " + kInvalidUtf8Error);
    const auto lines = matcher.find(*text);
    if (lines.empty()) return std::optional<FileSearchResult>{};
    const ReplacedText replaced = replace_matches(*text, lines, replace_text);
    // Only unplaceable matches: the file stays as it is.
    if (replaced.applied == 0) return std::optional<FileSearchResult>{};
    // A temporary file renamed over the original: a failed or interrupted
    // write never leaves the file cut short.
    if (auto written = platform::write_file_atomically(path, replaced.text); !written)
      return fail("Failed to write " + files::quoted_path(path) + ": " + written.error());
    return std::optional{to_file_result(path, lines)};
  };
  return run_over_files(events, directory, options, RunWording{"replacing", replace_status}, replace_file);
}

}  // namespace inkpress::search
