/*
 * Builds the FileInfo records of the file commands from statx and writes them as JSON.
 * describe_entry reads the entry as asked. When links are not followed, it reads the entry a
 * second time following them, so the kind comes from the target while size and times come from the
 * entry itself.
 */
#include "commands/files/file_info.hpp"

#include <fcntl.h>
#include <sys/stat.h>

#include "commands/files/path_text.hpp"
#include "commands/files/rfc3339.hpp"
#include "lib/utf8.hpp"
#include "platform/os_error.hpp"

namespace inkpress::files {
namespace {

Result<struct statx> read_metadata(const std::string& path, Links links) {
  struct statx info {};
  // AT_SYMLINK_NOFOLLOW makes statx describe a link itself rather than its target.
  const int flags = links == Links::Follow ? 0 : AT_SYMLINK_NOFOLLOW;
  if (::statx(AT_FDCWD, path.c_str(), flags, STATX_BASIC_STATS | STATX_BTIME, &info) != 0)
    return fail(platform::last_os_error_text());
  return info;
}

std::string format_time(const struct statx_timestamp& time) {
  return format_rfc3339_utc(time.tv_sec, time.tv_nsec);
}

}  // namespace

void to_json(Json& out, const FileInfo& info) {
  out = Json{{"name", info.name},
             {"path", info.path},
             {"is_directory", info.is_directory},
             {"is_file", info.is_file},
             {"extension", info.extension},
             {"size", info.size},
             {"modified_at", info.modified_at},
             {"created_at", info.created_at}};
}

Result<FileInfo> describe_entry(const std::string& path, Links times) {
  auto own = read_metadata(path, times);
  if (!own) return own.failure();

  FileInfo info;
  info.path = to_valid_utf8(path);
  // A last component that is not valid text has no usable name.
  const std::string raw_name = file_name(path);
  if (is_valid_utf8(raw_name)) {
    info.name = raw_name;
    info.extension = extension(path);
  }
  // A link whose target is gone makes this read fail; the record then has neither kind set but is
  // still returned.
  auto followed = times == Links::Follow ? own : read_metadata(path, Links::Follow);
  if (followed) {
    info.is_directory = S_ISDIR(followed->stx_mode);
    info.is_file = S_ISREG(followed->stx_mode);
  }
  info.size = own->stx_size;
  // statx sets a bit in stx_mask only for a field it filled, so a file system without birth times
  // leaves created_at empty.
  if (own->stx_mask & STATX_MTIME) info.modified_at = format_time(own->stx_mtime);
  if (own->stx_mask & STATX_BTIME) info.created_at = format_time(own->stx_btime);
  return info;
}

}  // namespace inkpress::files
