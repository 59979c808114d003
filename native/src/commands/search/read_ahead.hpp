#pragma once

// Reads the files a thread is about to search all together, where the
// system has a way to (a file ring), into buffers kept from run to run: for
// thousands of small files, a system call per file per step costs more than
// searching them. A file not read whole that way (larger than a buffer, not
// a regular file, not readable) is read on its turn through a FileBuffer,
// which gives the same bytes or the same error as if there were no ring.

#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "commands/search/file_buffer.hpp"
#include "commands/search/file_collection.hpp"
#include "lib/result.hpp"
#include "platform/byte_block.hpp"
#include "platform/file_ring.hpp"

namespace inkpress::search {

class ReadAhead {
 public:
  // The files read together, and the largest size read that way.
  static constexpr std::size_t kFiles = 32;
  static constexpr std::size_t kFileCapacity = std::size_t{128} << 10;

  // Without `use_ring`, or where the system has none, every file is read on
  // its turn.
  explicit ReadAhead(bool use_ring = true);

  // The files about to be worked on, in order: the bytes read before held
  // by the buffers are let go.
  void read(std::span<const CollectedFile* const> files);

  // The bytes of `file`, valid until the next call, or the system's error
  // text as FileBuffer gives it.
  Result<std::string_view> bytes(const CollectedFile& file);

 private:
  FileBuffer buffer_;
  std::unique_ptr<platform::FileRing> ring_;
  platform::ByteBlock block_;
  std::vector<const CollectedFile*> files_;  // read ahead, in order
  std::vector<std::optional<std::size_t>> whole_;
  std::size_t next_ = 0;  // in files_: the one expected next
};

}  // namespace inkpress::search
