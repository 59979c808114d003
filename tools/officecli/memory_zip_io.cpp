/*
 * Implements minizip's I/O callbacks over a MemoryFile, so the archive writer's output builds up
 * in a string with a position. The opaque pointer set in memory_file_functions comes back from
 * open_file as the stream. Every later callback therefore reaches the same MemoryFile, and the
 * file name minizip passes is ignored.
 */
#include "memory_zip_io.hpp"

#include <algorithm>
#include <cstring>

namespace officecli {
namespace {

MemoryFile& file_of(voidpf stream) { return *static_cast<MemoryFile*>(stream); }

voidpf open_file(voidpf opaque, const void*, int) { return opaque; }

uLong read_file(voidpf, voidpf stream, void* buffer, uLong size) {
  MemoryFile& file = file_of(stream);
  const std::string_view contents = file.contents();
  // Reading at or past the end gives zero bytes rather than an error.
  const std::size_t available = file.position < contents.size() ? contents.size() - file.position : 0;
  const std::size_t count = std::min<std::size_t>(size, available);
  std::memcpy(buffer, contents.data() + file.position, count);
  file.position += count;
  return static_cast<uLong>(count);
}

uLong write_file(voidpf, voidpf stream, const void* buffer, uLong size) {
  MemoryFile& file = file_of(stream);
  if (file.position > file.bytes.size()) file.bytes.resize(file.position);
  // Bytes under the position are overwritten and the rest appended. For example, writing 10 bytes
  // at position 4 of an 8-byte buffer replaces 4 bytes and grows it to 14.
  const std::size_t overlap = std::min<std::size_t>(size, file.bytes.size() - file.position);
  file.bytes.replace(file.position, overlap, static_cast<const char*>(buffer), size);
  file.position += size;
  return size;
}

ZPOS64_T tell_file(voidpf, voidpf stream) { return file_of(stream).position; }

long seek_file(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
  MemoryFile& file = file_of(stream);
  ZPOS64_T base = 0;
  if (origin == ZLIB_FILEFUNC_SEEK_CUR) base = file.position;
  if (origin == ZLIB_FILEFUNC_SEEK_END) base = file.contents().size();
  const ZPOS64_T target = base + offset;
  // A seek past the current end fails with -1 instead of extending the buffer.
  if (target > file.contents().size()) return -1;
  file.position = static_cast<std::size_t>(target);
  return 0;
}

// On memory there is nothing to close and no error state to report.
int close_file(voidpf, voidpf) { return 0; }
int error_file(voidpf, voidpf) { return 0; }

}  // namespace

zlib_filefunc64_def memory_file_functions(MemoryFile& file) {
  zlib_filefunc64_def functions{};
  functions.zopen64_file = open_file;
  functions.zread_file = read_file;
  functions.zwrite_file = write_file;
  functions.ztell64_file = tell_file;
  functions.zseek64_file = seek_file;
  functions.zclose_file = close_file;
  functions.zerror_file = error_file;
  functions.opaque = &file;
  return functions;
}

}  // namespace officecli
