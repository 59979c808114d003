/*
 * Maps a whole regular file read-only for the object's lifetime, and the destructor unmaps it. An
 * empty file is never mapped: the address stays null, so bytes() gives an empty view.
 */
#include "mapped_file.hpp"

#include <sys/mman.h>

#include "platform/os_error.hpp"
#include "platform/regular_file.hpp"
#include "tool_error.hpp"

namespace officecli {

MappedFile::MappedFile(const std::string& path) {
  auto file = inkpress::platform::open_regular_file(path.c_str());
  if (!file) throw ToolError("Cannot read '" + path + "': " + file.error());
  size_ = static_cast<std::size_t>(file->info.st_size);
  if (size_ == 0) return;  // nothing to map; an empty file is simply no archive
  address_ = ::mmap(nullptr, size_, PROT_READ, MAP_PRIVATE | MAP_POPULATE, file->fd.get(), 0);
  if (address_ == MAP_FAILED) {
    // Reset to null before throwing so the address never holds MAP_FAILED.
    address_ = nullptr;
    throw ToolError("Cannot read '" + path + "': " + inkpress::platform::last_os_error_text());
  }
}

MappedFile::~MappedFile() {
  if (address_) ::munmap(address_, size_);
}

}  // namespace officecli
