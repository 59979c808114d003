#pragma once

// Reads whole files into one buffer kept from file to file: a search reads
// thousands of files, and a fresh allocation plus a copy for each shows in
// its time. Files come folder after folder, so each is opened relative to
// its folder, kept open, which spares the system walking the whole path again.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace inkpress::search {

class FileBuffer {
 public:
  FileBuffer() = default;
  ~FileBuffer();
  FileBuffer(const FileBuffer&) = delete;
  FileBuffer& operator=(const FileBuffer&) = delete;

  // The file's bytes, valid until the next read; nothing when it cannot be read.
  std::optional<std::string_view> read(const std::string& path);

 private:
  int open_file(const std::string& path);
  void reserve(std::size_t size);

  std::unique_ptr<char[]> bytes_;
  std::size_t capacity_ = 0;
  std::string folder_;  // of the last file read; open as folder_fd_
  int folder_fd_ = -1;
};

}  // namespace inkpress::search
