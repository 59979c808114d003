#include <sys/mman.h>

#include <cstdlib>
#include <new>

#include "platform/byte_block.hpp"

namespace inkpress::platform {
namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;

}  // namespace

void ByteBlockFree::operator()(char* bytes) const noexcept { std::free(bytes); }

ByteBlock allocate_byte_block(std::size_t& size) {
  void* bytes = nullptr;
  if (size >= kHugePage / 2) {
    size = (size + kHugePage - 1) / kHugePage * kHugePage;
    bytes = std::aligned_alloc(kHugePage, size);
    // Only advice: without huge pages the block is used as it is.
    if (bytes != nullptr) ::madvise(bytes, size, MADV_HUGEPAGE);
  } else {
    bytes = std::malloc(size == 0 ? 1 : size);
  }
  if (bytes == nullptr) throw std::bad_alloc();
  return ByteBlock(static_cast<char*>(bytes));
}

}  // namespace inkpress::platform
