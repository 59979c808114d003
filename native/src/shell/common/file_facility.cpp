#include "shell/common/file_facility.hpp"

#include <dirent.h>
#include <sys/stat.h>

#include <charconv>
#include <cinttypes>
#include <cstdio>
#include <memory>

#include "commands/files/path_text.hpp"
#include "lib/decode.hpp"
#include "lib/utf8.hpp"
#include "platform/file_io.hpp"
#include "platform/os_error.hpp"
#include "shell/common/base64.hpp"

namespace inkpress::shell {
namespace {

template <class T>
bool parse_number(std::string_view text, T& out, int base = 10) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out, base);
  return error == std::errc() && end == text.data() + text.size() && !text.empty();
}

// "<a><separator><b>", both numbers.
template <class A, class B>
bool parse_pair(std::string_view text, char separator, A& a, B& b) {
  const auto at = text.find(separator);
  return at != std::string_view::npos && parse_number(text.substr(0, at), a) && parse_number(text.substr(at + 1), b);
}

std::string hex_of(std::uint64_t value) {
  char digits[17];
  std::snprintf(digits, sizeof digits, "%016" PRIx64, value);
  return digits;
}

}  // namespace

Json state_json(const std::optional<platform::FileState>& state) {
  if (!state) return Json{{"exists", false}};
  return Json{{"exists", true},
              {"identity", std::to_string(state->device) + ":" + std::to_string(state->inode)},
              {"size", state->size},
              {"modified", std::to_string(state->modified_seconds) + "." + std::to_string(state->modified_nanoseconds)},
              {"hash", hex_of(state->content_hash)}};
}

Result<platform::ExpectedFile> expected_file_from_json(const Json& value) {
  decode::RecordReader in(value, "FileState");
  bool exists = false;
  in.field("exists", exists);
  if (auto done = in.finish(); !done) return done.failure();
  if (!exists) return platform::ExpectedFile{};

  std::string identity, modified, hash;
  double size = 0;
  in.field("identity", identity);
  in.field("size", size);
  in.field("modified", modified);
  in.field("hash", hash);
  if (auto done = in.finish(); !done) return done.failure();
  platform::FileState state;
  state.size = static_cast<std::uint64_t>(size);
  if (!parse_pair(identity, ':', state.device, state.inode) ||
      !parse_pair(modified, '.', state.modified_seconds, state.modified_nanoseconds) ||
      !parse_number(hash, state.content_hash, 16) || size < 0 || static_cast<double>(state.size) != size)
    return fail("invalid value: a file state was expected");
  return platform::ExpectedFile{state};
}

void to_json(Json& out, const FolderEntry& entry) {
  out = Json{{"name", entry.name}, {"isDirectory", entry.is_directory}};
}

Result<std::string> read_file_bytes(const std::string& path) {
  auto bytes = platform::read_whole_file(path);
  if (!bytes) return fail("Failed to read file " + files::quoted_path(path) + ": " + bytes.error());
  return base64_encode(*bytes);
}

Result<Json> read_file_bytes_with_state(const std::string& path) {
  auto read = platform::read_file_with_state(path);
  if (!read) return fail("Failed to read file " + files::quoted_path(path) + ": " + read.error());
  return Json{{"data", base64_encode(read->content)}, {"state", state_json(read->state)}};
}

Result<Json> write_file_bytes(const std::string& path, const std::string& data,
                              const std::optional<platform::ExpectedFile>& expected) {
  auto bytes = base64_decode(data);
  if (!bytes) return fail("Failed to write file " + files::quoted_path(path) + ": the data is not Base64");
  auto written = platform::write_file_checked(path, *bytes, expected);
  if (!written) return fail("Failed to write file " + files::quoted_path(path) + ": " + written.error());
  return state_json(*written);
}

Result<std::vector<FolderEntry>> read_folder(const std::string& path) {
  std::unique_ptr<DIR, int (*)(DIR*)> folder(::opendir(path.c_str()), ::closedir);
  if (!folder) return fail("Failed to read directory " + files::quoted_path(path) + ": " + platform::last_os_error_text());

  std::vector<FolderEntry> entries;
  while (const dirent* entry = ::readdir(folder.get())) {
    const std::string_view name = entry->d_name;
    if (name == "." || name == "..") continue;
    struct stat info {};
    const bool is_directory =
        ::stat(files::join_path(path, name).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
    entries.push_back({to_valid_utf8(name), is_directory});
  }
  return entries;
}

}  // namespace inkpress::shell
