/*
 * Stages files that only this user can read: it finds the temporary folder, names a folder per
 * user, makes sure that folder is this user's alone, and creates new files in it. Both
 * write_new_private_file overloads create with exclusive creation and mode 0600, then hand the
 * descriptor to fill_new_file, which writes, closes and removes the file when either fails. The
 * overload given a name falls back to the random-name one when that name is taken.
 */
#include "platform/private_files.hpp"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "platform/file_descriptor.hpp"
#include "platform/file_io.hpp"
#include "platform/os_error.hpp"

namespace inkpress::platform {
namespace fs = std::filesystem;

fs::path system_temp_folder() {
  const char* tmpdir = std::getenv("TMPDIR");
  // An empty TMPDIR counts as unset.
  return tmpdir && *tmpdir ? fs::path(tmpdir) : fs::path("/tmp");
}

std::string per_user_name(std::string_view name) {
  // The effective user id: "inkpress" for uid 1000 gives "inkpress-1000".
  return std::string(name) + "-" + std::to_string(::geteuid());
}

Status ensure_private_folder(const fs::path& folder) {
  if (folder.has_parent_path()) {
    std::error_code error;
    // Parents get default permissions; only the last folder is made private.
    fs::create_directories(folder.parent_path(), error);
    if (error) return fail(os_error_text(error));
  }
  // EEXIST is accepted because whatever is already there is checked below instead.
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return fail(last_os_error_text());

  struct stat info {};
  // lstat, so a link in the folder's place is seen as a link and not followed.
  if (::lstat(folder.c_str(), &info) != 0) return fail(last_os_error_text());
  const std::string quoted = "'" + folder.string() + "'";
  if (S_ISLNK(info.st_mode)) return fail(quoted + " is a symbolic link, not a folder");
  if (!S_ISDIR(info.st_mode)) return fail(os_error_text(ENOTDIR));
  if (info.st_uid != ::geteuid()) return fail(quoted + " belongs to another user");
  // Any group or other bit is cleared: mode 0755 gives 0755 & 077 = 055, so it becomes 0700.
  if ((info.st_mode & 077) != 0 && ::chmod(folder.c_str(), 0700) != 0) return fail(last_os_error_text());
  return success();
}

namespace {

// Fills a file just created as `name`; removes it when that fails.
Result<fs::path> fill_new_file(FileDescriptor& fd, const std::string& name, std::string_view bytes) {
  // The code is read from errno before unlink runs, so the removal cannot change the error
  // reported.
  auto abandon = [&](int code) {
    ::unlink(name.c_str());
    return fail(os_error_text(code));
  };
  if (!write_all(fd.get(), bytes)) return abandon(errno);
  // A failing close is treated like a failed write, and the file is removed.
  if (fd.close() != 0) return abandon(errno);
  return fs::path(name);
}

}  // namespace

Result<fs::path> write_new_private_file(const fs::path& folder, std::string_view prefix, std::string_view suffix,
                                        std::string_view bytes) {
  std::string name = (folder / prefix).string();
  // mkostemps replaces the six X's just before the suffix: "/tmp/f" with prefix "page." and suffix
  // ".html" gives "/tmp/f/page.XXXXXX.html".
  name += "XXXXXX";
  name += suffix;
  // mkostemps opens with O_EXCL and mode 0600, retrying other names while a name is taken.
  FileDescriptor fd(::mkostemps(name.data(), static_cast<int>(suffix.size()), O_CLOEXEC));
  if (fd.get() < 0) return fail(last_os_error_text());
  return fill_new_file(fd, name, bytes);
}

Result<fs::path> write_new_private_file(const fs::path& wanted, std::string_view bytes) {
  // O_EXCL also refuses a symbolic link in the name's place, dangling or not.
  FileDescriptor fd(::open(wanted.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
  if (fd.get() >= 0) return fill_new_file(fd, wanted.string(), bytes);
  if (errno != EEXIST) return fail(last_os_error_text());
  // "/d/out.html" taken gives prefix "out." and suffix ".html", so the file is
  // "/d/out.<random>.html".
  return write_new_private_file(wanted.parent_path(), wanted.stem().string() + ".", wanted.extension().string(),
                                bytes);
}

}  // namespace inkpress::platform
