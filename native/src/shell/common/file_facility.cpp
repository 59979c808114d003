/*
 * Reads and writes whole files for the page through the platform file functions, converting the
 * bytes to and from Base64. Each failure is wrapped in an error text that quotes the path. It also
 * lists a folder's entries with the POSIX directory calls. A file's state goes out through
 * state_json, so a later write can pass it back as an ExpectedFile to check against.
 */
#include "shell/common/file_facility.hpp"

#include <dirent.h>
#include <sys/stat.h>

#include <memory>

#include "commands/files/path_text.hpp"
#include "lib/utf8.hpp"
#include "platform/file_io.hpp"
#include "platform/os_error.hpp"
#include "lib/base64.hpp"

namespace inkpress::shell {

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
  // Text that is not Base64 is refused before the file is touched.
  if (!bytes) return fail("Failed to write file " + files::quoted_path(path) + ": the data is not Base64");
  auto written = platform::write_file_checked(path, *bytes, expected);
  if (!written) return fail("Failed to write file " + files::quoted_path(path) + ": " + written.error());
  return state_json(*written);
}

Result<std::vector<FolderEntry>> read_folder(const std::string& path) {
  // Holding the folder in unique_ptr with closedir closes it on every way out, including an
  // exception thrown by push_back.
  std::unique_ptr<DIR, int (*)(DIR*)> folder(::opendir(path.c_str()), ::closedir);
  if (!folder) return fail("Failed to read directory " + files::quoted_path(path) + ": " + platform::last_os_error_text());

  std::vector<FolderEntry> entries;
  while (const dirent* entry = ::readdir(folder.get())) {
    const std::string_view name = entry->d_name;
    if (name == "." || name == "..") continue;
    // stat follows links, so a link to a folder is listed as a directory. When stat fails, for
    // example on a dangling link, the entry is still listed, as not a directory.
    struct stat info {};
    const bool is_directory =
        ::stat(files::join_path(path, name).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
    // Only the stored name goes through to_valid_utf8; stat above used the raw name, so the lookup
    // sees the real bytes.
    entries.push_back({to_valid_utf8(name), is_directory});
  }
  return entries;
}

}  // namespace inkpress::shell
