#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <span>

namespace inkpress::platform {

// Reads a run of small files with a few calls into the system for all of them
// (io_uring on Linux) instead of four per file: opening, measuring, reading and
// closing thousands of files one call at a time costs a search more than
// looking at their bytes, most of it in entering and leaving the system.
class FileRing {
 public:
  // A ring for runs of up to `files` files; nothing where the system has none
  // or refuses one (an old kernel, a container that forbids it).
  static std::unique_ptr<FileRing> open(std::size_t files);

  virtual ~FileRing() = default;

  // Reads each file of `paths` (NUL-terminated) with one read into its buffer
  // of `capacity` bytes. For each file: the number of bytes read when that was
  // all of a regular file (its size when it was opened, and less than
  // `capacity`), otherwise nothing — it could not be opened, is not a regular
  // file, is larger, or the read came back short — and the caller reads it
  // the ordinary way, which tells why.
  virtual void read(std::span<const char* const> paths, std::span<char* const> buffers, std::size_t capacity,
                    std::span<std::optional<std::size_t>> whole) = 0;
};

}  // namespace inkpress::platform
