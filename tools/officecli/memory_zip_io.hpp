#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include <ioapi.h>

namespace officecli {

// Bytes that minizip writes an archive into, so that a package is written in
// one atomic replace.
struct MemoryFile {
  std::string bytes;
  std::size_t position = 0;

  std::string_view contents() const { return bytes; }
};

// minizip's file functions over `file`, which must outlive the archive handle.
zlib_filefunc64_def memory_file_functions(MemoryFile& file);

}  // namespace officecli
