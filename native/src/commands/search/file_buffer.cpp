#include "commands/search/file_buffer.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/file_descriptor.hpp"

namespace inkpress::search {
namespace {

constexpr int kReadOnly = O_RDONLY | O_CLOEXEC;

}  // namespace

FileBuffer::~FileBuffer() {
  if (folder_fd_ >= 0) ::close(folder_fd_);
}

int FileBuffer::open_file(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ::open(path.c_str(), kReadOnly);
  const std::string_view folder(path.data(), slash == 0 ? 1 : slash);
  if (folder != folder_) {
    if (folder_fd_ >= 0) ::close(folder_fd_);
    folder_ = folder;
    folder_fd_ = ::open(folder_.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  }
  if (folder_fd_ < 0) return ::open(path.c_str(), kReadOnly);
  return ::openat(folder_fd_, path.c_str() + slash + 1, kReadOnly);
}

void FileBuffer::reserve(std::size_t size) {
  if (size <= capacity_) return;
  auto larger = std::make_unique_for_overwrite<char[]>(size);
  if (capacity_ > 0) std::memcpy(larger.get(), bytes_.get(), capacity_);
  bytes_ = std::move(larger);
  capacity_ = size;
}

std::optional<std::string_view> FileBuffer::read(const std::string& path) {
  platform::FileDescriptor fd(open_file(path));
  if (fd.get() < 0) return std::nullopt;
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0) return std::nullopt;
  const auto expected = static_cast<std::size_t>(info.st_size > 0 ? info.st_size : 0);
  reserve(expected + 1);
  std::size_t got = 0;
  // Reading stops at the end of the file, or once the size it had when it
  // was opened has been read, which spares a last read that finds nothing.
  while (expected == 0 || got < expected) {
    if (got == capacity_) reserve(capacity_ * 2);
    const ssize_t n = ::read(fd.get(), bytes_.get() + got, capacity_ - got);
    if (n < 0) {
      if (errno == EINTR) continue;
      return std::nullopt;
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  return std::string_view(bytes_.get(), got);
}

}  // namespace inkpress::search
