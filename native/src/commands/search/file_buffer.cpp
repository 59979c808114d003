#include "commands/search/file_buffer.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/os_error.hpp"
#include "platform/regular_file.hpp"

namespace inkpress::search {

FileBuffer::~FileBuffer() {
  if (folder_fd_ >= 0) ::close(folder_fd_);
}

// The folder `path` lies in, opened (AT_FDCWD when it cannot be: the whole
// path is then used).
int FileBuffer::folder_of(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return AT_FDCWD;
  const std::string_view folder(path.data(), slash == 0 ? 1 : slash);
  if (folder != folder_) {
    if (folder_fd_ >= 0) ::close(folder_fd_);
    folder_ = folder;
    folder_fd_ = ::open(folder_.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  }
  return folder_fd_ >= 0 ? folder_fd_ : AT_FDCWD;
}

// Grows at least twofold, so that files of ever larger sizes do not each
// cost a new buffer; the bytes held are kept only when asked for.
void FileBuffer::reserve(std::size_t size, std::size_t keep) {
  if (size <= capacity_) return;
  std::size_t grown = std::max(size, capacity_ * 2);
  platform::ByteBlock larger = platform::allocate_byte_block(grown);
  if (keep > 0) std::memcpy(larger.get(), bytes_.get(), keep);
  bytes_ = std::move(larger);
  capacity_ = grown;
}

Result<std::string_view> FileBuffer::read(const std::string& path) {
  const int folder = folder_of(path);
  const char* name = folder == AT_FDCWD ? path.c_str() : path.c_str() + path.rfind('/') + 1;
  auto file = platform::open_listed_file(name, folder);
  if (!file) return file.failure();
  const int fd = file->fd.get();
  const auto expected = static_cast<std::size_t>(file->info.st_size > 0 ? file->info.st_size : 0);
  if (expected > kMaxFileSize) return fail(platform::os_error_text(EFBIG));
  reserve(expected + 1, 0);
  std::size_t got = 0;
  // Reading stops at the end of the file, or once the size it had when it
  // was opened has been read, which spares a last read that finds nothing.
  // A file that says it is empty (some system files do) is read to its end.
  while (expected == 0 || got < expected) {
    if (got == capacity_) {
      if (capacity_ > kMaxFileSize) return fail(platform::os_error_text(EFBIG));
      reserve(capacity_ + 1, got);
    }
    const ssize_t n = ::read(fd, bytes_.get() + got, capacity_ - got);
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail(platform::last_os_error_text());
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  return std::string_view(bytes_.get(), got);
}

}  // namespace inkpress::search
