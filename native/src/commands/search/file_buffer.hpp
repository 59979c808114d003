#pragma once

// Reads whole files into one buffer kept from file to file: a search reads
// thousands of files, and a fresh allocation plus a copy for each shows in
// its time.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace inkpress::search {

class FileBuffer {
 public:
  // The file's bytes, valid until the next read; nothing when it cannot be read.
  std::optional<std::string_view> read(const std::string& path);

 private:
  void reserve(std::size_t size);

  std::unique_ptr<char[]> bytes_;
  std::size_t capacity_ = 0;
};

}  // namespace inkpress::search
