#pragma once

#include <cstddef>
#include <string>

#include <ioapi.h>

namespace officecli {

// A byte string that minizip reads an archive from or writes one into, so
// that a whole package is read in one system call and written in one atomic
// replace.
struct MemoryFile {
  std::string bytes;
  std::size_t position = 0;
};

// minizip's file functions over `file`, which must outlive the archive handle.
zlib_filefunc64_def memory_file_functions(MemoryFile& file);

}  // namespace officecli
