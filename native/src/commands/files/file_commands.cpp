/*
 * The general file commands, each a thin layer over POSIX calls, std::filesystem and platform
 * helpers that turns any failure into an error naming the quoted path and the system's reason.
 * Reads must be valid UTF-8. Both writes replace the file atomically through write_whole_file, and
 * only write_file first creates missing parent folders. Listing and metadata build their records
 * with describe_entry; the listing does not follow links for size and times.
 */
#include "commands/files/file_commands.hpp"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "commands/files/path_text.hpp"
#include "lib/utf8.hpp"
#include "platform/file_io.hpp"
#include "platform/os_error.hpp"

namespace inkpress::files {
namespace fs = std::filesystem;
namespace {

// One wording for the failures of both writes.
Status write_whole_file(const std::string& path, const std::string& content) {
  auto written = platform::write_file_atomically(path, content);
  if (!written) return fail("Failed to write file " + quoted_path(path) + ": " + written.error());
  return success();
}

}  // namespace

Result<std::string> read_file(const std::string& path) {
  auto content = platform::read_whole_file(path);
  if (!content) return fail("Failed to read file " + quoted_path(path) + ": " + content.error());
  // Bytes that are not UTF-8 make the whole read fail; no partial or repaired text is returned.
  if (!is_valid_utf8(*content)) return fail("Failed to read file " + quoted_path(path) + ": " + kInvalidUtf8Error);
  return content;
}

Status write_file(const std::string& path, const std::string& content) {
  // A bare name such as "a.md" has an empty parent, so no folder is created and the file is
  // written in the working folder.
  const fs::path parent = fs::path(path).parent_path();
  if (!parent.empty()) {
    std::error_code error;
    fs::create_directories(parent, error);
    if (error) return fail("Failed to create directory: " + platform::os_error_text(error));
  }
  return write_whole_file(path, content);
}

Status write_file_content(const std::string& path, const std::string& content) {
  return write_whole_file(path, content);
}

Result<std::vector<FileInfo>> list_directory(const std::string& path) {
  if (!platform::is_directory(path)) return fail(quoted_path(path) + " is not a directory");
  // closedir runs on every return path through the unique_ptr.
  std::unique_ptr<DIR, int (*)(DIR*)> folder(::opendir(path.c_str()), ::closedir);
  if (!folder) return fail("Failed to read directory " + quoted_path(path) + ": " + platform::last_os_error_text());

  std::vector<FileInfo> entries;
  while (const dirent* entry = ::readdir(folder.get())) {
    const std::string_view name = entry->d_name;
    // readdir also yields "." and "..", which are not entries of the folder.
    if (name == "." || name == "..") continue;
    // An entry that vanished or cannot be read since the listing began is skipped.
    if (auto info = describe_entry(join_path(path, name), Links::DoNotFollow)) entries.push_back(std::move(*info));
  }
  return entries;
}

Status create_directory(const std::string& path) {
  std::error_code error;
  fs::create_directories(path, error);
  if (error) return fail("Failed to create directory " + quoted_path(path) + ": " + platform::os_error_text(error));
  return success();
}

Status rename_file(const std::string& old_path, const std::string& new_path) {
  // On POSIX systems rename replaces a file that already exists at new_path.
  if (std::rename(old_path.c_str(), new_path.c_str()) != 0)
    return fail("Failed to rename " + quoted_path(old_path) + " to " + quoted_path(new_path) + ": " +
                platform::last_os_error_text());
  return success();
}

Status delete_file(const std::string& path) {
  // A folder goes with all its contents through remove_all; any other entry is unlinked.
  if (platform::is_directory(path)) {
    std::error_code error;
    fs::remove_all(path, error);
    if (error) return fail("Failed to delete directory " + quoted_path(path) + ": " + platform::os_error_text(error));
    return success();
  }
  if (::unlink(path.c_str()) != 0)
    return fail("Failed to delete file " + quoted_path(path) + ": " + platform::last_os_error_text());
  return success();
}

Result<FileInfo> get_file_info(const std::string& path) {
  struct stat probe {};
  // stat follows links, so a link whose target is gone gets ENOENT and is answered as not
  // existing.
  if (::stat(path.c_str(), &probe) != 0) {
    // Only a missing entry is "does not exist"; a folder we may not enter or a
    // file used as a folder is reported as what it is.
    if (errno == ENOENT) return fail("File " + quoted_path(path) + " does not exist");
    return fail("Failed to get metadata for " + quoted_path(path) + ": " + platform::last_os_error_text());
  }
  // The entry is described with links followed, so a link reports its target's size and times.
  auto info = describe_entry(path, Links::Follow);
  if (!info) return fail("Failed to get metadata for " + quoted_path(path) + ": " + info.error());
  return info;
}

}  // namespace inkpress::files
