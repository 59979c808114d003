#include <fcntl.h>
#include <liburing.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include "platform/file_ring.hpp"

namespace inkpress::platform {
namespace {

class LinuxFileRing final : public FileRing {
 public:
  explicit LinuxFileRing(std::size_t files) : files_(files), opened_(files), sizes_(files), measured_(files), got_(files) {}
  ~LinuxFileRing() override {
    if (started_) io_uring_queue_exit(&ring_);
  }

  bool start() {
    // Up to three requests a file wait at once: measure, read, close.
    started_ = io_uring_queue_init(static_cast<unsigned>(3 * files_), &ring_, 0) == 0;
    return started_;
  }

  void read(std::span<const char* const> paths, std::span<char* const> buffers, std::size_t capacity,
            std::span<std::optional<std::size_t>> whole) override {
    for (auto& one : whole) one.reset();
    if (broken_) return;
    const std::size_t count = std::min({paths.size(), buffers.size(), whole.size(), files_});

    // First every file is opened: the rest needs the descriptors.
    for (std::size_t i = 0; i < count; ++i) {
      opened_[i] = -1;
      io_uring_sqe* open = io_uring_get_sqe(&ring_);
      io_uring_prep_openat(open, AT_FDCWD, paths[i], O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0);
      io_uring_sqe_set_data64(open, i);
    }
    if (!complete(count, [&](std::uint64_t i, int result) { opened_[i] = result; })) {
      // No close was asked for yet: the descriptors that came are ours to close.
      for (std::size_t i = 0; i < count; ++i)
        if (opened_[i] >= 0) ::close(opened_[i]);
      return;
    }

    // Then each is measured, read once and closed, in that order; the close
    // comes even when a step before it fails.
    std::size_t requests = 0;
    for (std::size_t i = 0; i < count; ++i) {
      measured_[i] = -1;
      got_[i] = -1;
      if (opened_[i] < 0) continue;
      io_uring_sqe* measure = io_uring_get_sqe(&ring_);
      io_uring_prep_statx(measure, opened_[i], "", AT_EMPTY_PATH, STATX_TYPE | STATX_SIZE, &sizes_[i]);
      io_uring_sqe_set_data64(measure, kMeasure | i);
      measure->flags |= IOSQE_IO_HARDLINK;
      io_uring_sqe* read = io_uring_get_sqe(&ring_);
      io_uring_prep_read(read, opened_[i], buffers[i], static_cast<unsigned>(capacity), 0);
      io_uring_sqe_set_data64(read, kRead | i);
      read->flags |= IOSQE_IO_HARDLINK;
      io_uring_sqe* close = io_uring_get_sqe(&ring_);
      io_uring_prep_close(close, opened_[i]);
      io_uring_sqe_set_data64(close, kClose | i);
      requests += 3;
    }
    // Should the ring fail here, a close may still be on its way: a
    // descriptor is then left open rather than risk closing another's.
    complete(requests, [&](std::uint64_t data, int result) {
      const std::uint64_t i = data & kIndex;
      switch (data & kStep) {
        case kMeasure: measured_[i] = result; break;
        case kRead: got_[i] = result; break;
        default: break;
      }
    });
    for (std::size_t i = 0; i < count; ++i) {
      if (measured_[i] != 0 || got_[i] < 0 || !S_ISREG(sizes_[i].stx_mode)) continue;
      const auto bytes = static_cast<std::size_t>(got_[i]);
      if (bytes == sizes_[i].stx_size && bytes < capacity) whole[i] = bytes;
    }
  }

 private:
  static constexpr std::uint64_t kMeasure = 1ULL << 62, kRead = 2ULL << 62, kClose = 3ULL << 62;
  static constexpr std::uint64_t kStep = 3ULL << 62, kIndex = ~kStep;

  // Submits what was prepared and hands each of the `expected` completions to
  // `done`. False, and the ring is not used again, when the system refuses.
  template <class Done>
  bool complete(std::size_t expected, Done done) {
    std::size_t seen = 0;
    while (seen < expected) {
      const int result = io_uring_submit_and_wait(&ring_, static_cast<unsigned>(expected - seen));
      if (result < 0 && result != -EINTR) {
        broken_ = true;
        drain(seen, done);
        return false;
      }
      drain(seen, done);
    }
    return true;
  }

  template <class Done>
  void drain(std::size_t& seen, Done& done) {
    io_uring_cqe* cqe;
    unsigned head, taken = 0;
    io_uring_for_each_cqe(&ring_, head, cqe) {
      done(io_uring_cqe_get_data64(cqe), cqe->res);
      ++taken;
    }
    io_uring_cq_advance(&ring_, taken);
    seen += taken;
  }

  std::size_t files_;
  io_uring ring_{};
  bool started_ = false;
  bool broken_ = false;
  std::vector<int> opened_;
  std::vector<struct statx> sizes_;
  std::vector<int> measured_;
  std::vector<long> got_;
};

}  // namespace

std::unique_ptr<FileRing> FileRing::open(std::size_t files) {
  if (files == 0) return nullptr;
  auto ring = std::make_unique<LinuxFileRing>(files);
  if (!ring->start()) return nullptr;
  return ring;
}

}  // namespace inkpress::platform
