#pragma once

#include <string>
#include <string_view>

namespace officecli {

// A whole regular file mapped read-only. Mapping (populated up front) costs
// the short-lived tool far fewer page faults than reading a copy into fresh
// memory, and lets unchanged runs of an archive be written straight from it.
class MappedFile {
 public:
  // Fails with the system's reason, naming `path`.
  explicit MappedFile(const std::string& path);
  ~MappedFile();
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;

  std::string_view bytes() const { return {static_cast<const char*>(address_), size_}; }

 private:
  void* address_ = nullptr;
  std::size_t size_ = 0;
};

}  // namespace officecli
