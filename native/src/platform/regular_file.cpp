#include "platform/regular_file.hpp"

#include <cerrno>
#include <utility>

#include "platform/os_error.hpp"

namespace inkpress::platform {
namespace {

Status check_regular(const struct stat& info) {
  if (S_ISREG(info.st_mode)) return success();
  if (S_ISDIR(info.st_mode)) return fail(os_error_text(EISDIR));
  return fail(kNotRegularFileError);
}

}  // namespace

Result<OpenedFile> open_regular_file(const char* path, int folder) {
  struct stat info {};
  if (::fstatat(folder, path, &info, 0) != 0) return fail(last_os_error_text());
  if (auto regular = check_regular(info); !regular) return regular.failure();
  return open_listed_file(path, folder);
}

Result<OpenedFile> open_listed_file(const char* path, int folder) {
  // The entry may have been swapped for something else since it was looked
  // at: open without waiting (a FIFO would block here) and check what was
  // really opened.
  FileDescriptor fd(::openat(folder, path, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (fd.get() < 0) return fail(last_os_error_text());
  OpenedFile opened{std::move(fd), {}};
  if (::fstat(opened.fd.get(), &opened.info) != 0) return fail(last_os_error_text());
  if (auto regular = check_regular(opened.info); !regular) return regular.failure();
  return opened;
}

}  // namespace inkpress::platform
