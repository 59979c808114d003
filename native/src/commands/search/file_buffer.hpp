#pragma once

// Reads whole files into one buffer kept from file to file: a search reads
// thousands of files, and a fresh allocation plus a copy for each shows in
// its time. Files come folder after folder, so each is opened relative to
// its folder, kept open, which spares the system walking the whole path again.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "lib/result.hpp"
#include "platform/byte_block.hpp"

namespace inkpress::search {

// Files larger than this are not read: no text file a writer edits comes
// near it, and a huge or sparse file would take all the memory there is.
inline constexpr std::size_t kMaxFileSize = std::size_t{64} << 20;

class FileBuffer {
 public:
  FileBuffer() = default;
  ~FileBuffer();
  FileBuffer(const FileBuffer&) = delete;
  FileBuffer& operator=(const FileBuffer&) = delete;

  // The bytes of the regular file at `path`, valid until the next read, or
  // the system's error text. Anything but a regular file is refused, and so
  // is a file larger than kMaxFileSize ("File too large (os error 27)").
  Result<std::string_view> read(const std::string& path);

 private:
  int folder_of(const std::string& path);
  void reserve(std::size_t size, std::size_t keep);

  platform::ByteBlock bytes_;
  std::size_t capacity_ = 0;
  std::string folder_;  // of the last file read; open as folder_fd_
  int folder_fd_ = -1;
};

}  // namespace inkpress::search
