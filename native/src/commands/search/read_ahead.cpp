/*
 * Reads up to kFiles files of a run through the ring, each into its own kFileCapacity slice of one
 * block, and then hands out each file's bytes from its slice. A file the ring did not read whole,
 * or one outside the run, is read through buffer_ instead. Each read() drops the previous run's
 * slices.
 */
#include "commands/search/read_ahead.hpp"

#include <algorithm>

namespace inkpress::search {

ReadAhead::ReadAhead(bool use_ring) {
  if (!use_ring) return;
  ring_ = platform::FileRing::open(kFiles);
  if (!ring_) return;
  std::size_t size = kFiles * kFileCapacity;
  block_ = platform::allocate_byte_block(size);
}

void ReadAhead::read(std::span<const CollectedFile* const> files) {
  files_.clear();
  whole_.clear();
  next_ = 0;
  if (!ring_) return;
  // Files past the first kFiles are not read ahead; bytes() finds no slot for them and reads them
  // through buffer_.
  files_.assign(files.begin(), files.begin() + static_cast<std::ptrdiff_t>(std::min(files.size(), kFiles)));
  whole_.resize(files_.size());
  const char* paths[kFiles];
  char* buffers[kFiles];
  for (std::size_t i = 0; i < files_.size(); ++i) {
    paths[i] = files_[i]->path.c_str();
    buffers[i] = block_.get() + i * kFileCapacity;
  }
  ring_->read(std::span(paths, files_.size()), std::span(buffers, files_.size()), kFileCapacity, whole_);
}

Result<std::string_view> ReadAhead::bytes(const CollectedFile& file) {
  // Files come in the order they were read ahead; any other is looked up.
  std::size_t at = next_;
  if (at >= files_.size() || files_[at] != &file)
    at = static_cast<std::size_t>(std::find(files_.begin(), files_.end(), &file) - files_.begin());
  if (at < files_.size()) {
    // Advances even when the file was not read whole, so the following file is still found without
    // a search.
    next_ = at + 1;
    if (whole_[at]) return std::string_view(block_.get() + at * kFileCapacity, *whole_[at]);
  }
  return buffer_.read(file.path);
}

}  // namespace inkpress::search
