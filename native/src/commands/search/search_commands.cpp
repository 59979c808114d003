#include "commands/search/search_commands.hpp"

#include <memory>

#include "commands/files/path_text.hpp"
#include "commands/search/cancellation.hpp"
#include "commands/search/file_buffer.hpp"
#include "commands/search/file_run.hpp"
#include "commands/search/listed_matches.hpp"
#include "commands/search/matcher.hpp"
#include "commands/search/ordered_work.hpp"
#include "commands/search/read_ahead.hpp"
#include "commands/search/replacement.hpp"
#include "lib/utf8.hpp"
#include "platform/file_io.hpp"

namespace inkpress::search {
namespace {

std::string search_status(std::size_t files) {
  return "已收集 " + std::to_string(files) + " 个符合类型的文件，开始逐文件搜索..." + listing_limits_note();
}

std::string replace_status(std::size_t files) {
  return "已收集 " + std::to_string(files) + " 个文件，开始替换..." + listing_limits_note();
}

std::size_t count_matches(const std::vector<LineMatches>& lines) {
  std::size_t count = 0;
  for (const LineMatches& line : lines) count += line.ranges.size();
  return count;
}

// A file's text for a replace, which must be readable UTF-8.
template <class Reader>
Result<std::string_view> read_text(Reader& read, const CollectedFile& file) {
  auto bytes = read(file);
  if (!bytes) return fail("Failed to read " + files::quoted_path(file.text()) + ": " + bytes.error());
  if (!is_valid_utf8(*bytes)) return fail("Failed to read " + files::quoted_path(file.text()) + ": " + kInvalidUtf8Error);
  return bytes;
}

Status write_text(const std::string& path, const std::string& shown, std::string_view text) {
  if (auto written = platform::write_file_atomically(path, text); !written)
    return fail("Failed to write " + files::quoted_path(shown) + ": " + written.error());
  return success();
}

}  // namespace

Result<std::vector<FileSearchResult>> search_in_files(EventSink& events, const std::string& directory,
                                                      const SearchOptions& options) {
  return search_on_threads(worker_threads(), events, directory, options);
}

Result<std::vector<FileSearchResult>> replace_in_files(EventSink& events, const std::string& directory,
                                                       const SearchOptions& options, const std::string& replace_text) {
  return replace_on_threads(worker_threads(), events, directory, options, replace_text);
}

Result<std::vector<FileSearchResult>> search_on_threads(std::size_t threads, EventSink& events,
                                                        const std::string& directory, const SearchOptions& options) {
  const Matcher matcher(options);
  // Unreadable files and files that are not UTF-8 simply have no matches.
  auto make_search_step = [&matcher]() -> FileStep {
    auto files = std::make_shared<ReadAhead>();
    auto search = [&matcher, files](const CollectedFile& file) -> Result<std::optional<FileOutcome>> {
      const auto bytes = files->bytes(file);
      if (!bytes) return std::optional<FileOutcome>{};
      // Only what the list shows is looked for.
      const auto lines = matcher.find_in_file(*bytes, kListedMatches);
      if (lines.empty()) return std::optional<FileOutcome>{};
      return std::optional{FileOutcome{to_file_result(file, lines), count_matches(lines)}};
    };
    return FileStep{search, [files](std::span<const CollectedFile* const> run) { files->read(run); }};
  };
  auto nothing_to_commit = [](const std::vector<const CollectedFile*>&) { return success(); };
  return run_over_files(threads, events, directory, options, RunWording{"searching", search_status},
                        make_search_step, nothing_to_commit);
}

Status cancel_search() {
  cancel_every_run();
  return success();
}

Result<std::vector<FileSearchResult>> replace_on_threads(std::size_t threads, EventSink& events,
                                                         const std::string& directory, const SearchOptions& options,
                                                         const std::string& replace_text) {
  const Matcher matcher(options);
  // Every file is checked before any is written: a file that cannot be read
  // as UTF-8 text stops the run with nothing rewritten.
  auto make_check_step = [&]() -> FileStep {
    auto files = std::make_shared<ReadAhead>();
    auto check = [&, files](const CollectedFile& file) -> Result<std::optional<FileOutcome>> {
      auto read = [&](const CollectedFile& one) { return files->bytes(one); };
      const auto text = read_text(read, file);
      if (!text) return text.failure();
      const auto lines = matcher.find(*text);
      if (lines.empty() || replace_matches(*text, lines, replace_text).applied == 0)
        return std::optional<FileOutcome>{};
      return std::optional{FileOutcome{to_file_result(file, lines), count_matches(lines)}};
    };
    return FileStep{check, [files](std::span<const CollectedFile* const> run) { files->read(run); }};
  };
  // The files with matches are read again when they are written, rather than
  // kept: a replace across a large folder would hold all of them at once.
  FileBuffer buffer;
  auto read_again = [&](const CollectedFile& file) { return buffer.read(file.path); };
  auto rewrite_files = [&](const std::vector<const CollectedFile*>& rewritten) -> Status {
    for (const CollectedFile* file : rewritten) {
      const auto text = read_text(read_again, *file);
      if (!text) return text.failure();
      const ReplacedText replaced = replace_matches(*text, matcher.find(*text), replace_text);
      // A temporary file renamed over the original: a failed or interrupted
      // write never leaves the file cut short. The file's other names are
      // given the same new content.
      if (auto written = write_text(file->path, file->text(), replaced.text); !written) return written;
      for (const std::string& name : file->other_names) {
        if (auto written = write_text(name, to_valid_utf8(name), replaced.text); !written) return written;
      }
    }
    return success();
  };
  return run_over_files(threads, events, directory, options, RunWording{"replacing", replace_status},
                        make_check_step, rewrite_files);
}

}  // namespace inkpress::search
