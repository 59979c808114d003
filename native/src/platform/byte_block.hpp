#pragma once

#include <cstddef>
#include <memory>

namespace inkpress::platform {

// Uninitialised memory for large reads, freed with the pointer. Blocks of a
// megabyte or more are rounded up to whole 2 MiB pages and asked for as huge
// pages where the system offers them: filling a fresh block otherwise costs
// a page fault per 4 KiB, which on some virtual machines costs more than
// reading the bytes into it.
struct ByteBlockFree {
  void operator()(char* bytes) const noexcept;
};
using ByteBlock = std::unique_ptr<char[], ByteBlockFree>;

// A block of at least `size` bytes; `size` becomes its whole capacity.
// Throws std::bad_alloc when there is no memory left.
ByteBlock allocate_byte_block(std::size_t& size);

}  // namespace inkpress::platform
