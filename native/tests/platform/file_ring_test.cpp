// A run of files read with a few system calls: each is either read whole
// (a regular file smaller than its buffer, read to its size) or left for the
// caller to read the ordinary way, never read in part.

#include "platform/file_ring.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "support/temp_folder.hpp"

namespace inkpress::platform {
namespace {

TEST(FileRing, ReadsSmallRegularFilesWholeAndLeavesTheRestUnread) {
  auto ring = FileRing::open(8);
  if (!ring) GTEST_SKIP() << "this system gives no io_uring";
  testing::TempFolder dir;
  constexpr std::size_t kCapacity = 16;
  struct Case {
    std::string path;
    std::optional<std::size_t> whole;
  };
  ::mkfifo((dir / "pipe").c_str(), 0600);
  dir.write("folder/inside", "x");
  const std::vector<Case> cases = {
      {dir.write("empty", ""), 0},
      {dir.write("small", "hello"), 5},
      {dir.write("one under", std::string(kCapacity - 1, 'a')), kCapacity - 1},
      // As large as its buffer: whether more follows cannot be told from one read.
      {dir.write("at capacity", std::string(kCapacity, 'b')), std::nullopt},
      {dir.write("larger", std::string(3 * kCapacity, 'c')), std::nullopt},
      {dir / "missing", std::nullopt},
      {dir / "folder", std::nullopt},
      {dir / "pipe", std::nullopt},
  };
  std::vector<const char*> paths;
  std::vector<std::string> storage(cases.size(), std::string(kCapacity, '\0'));
  std::vector<char*> buffers;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    paths.push_back(cases[i].path.c_str());
    buffers.push_back(storage[i].data());
  }
  const auto open_descriptors = [] {
    return std::distance(std::filesystem::directory_iterator("/proc/self/fd"), std::filesystem::directory_iterator{});
  };
  const auto before = open_descriptors();
  // Twice through the same ring: it is reused from run to run.
  for (int round = 0; round < 2; ++round) {
    std::vector<std::optional<std::size_t>> whole(cases.size(), std::size_t{999});
    ring->read(paths, buffers, kCapacity, whole);
    for (std::size_t i = 0; i < cases.size(); ++i) {
      SCOPED_TRACE(cases[i].path);
      EXPECT_EQ(whole[i], cases[i].whole);
    }
    EXPECT_EQ(storage[1].substr(0, 5), "hello");
    EXPECT_EQ(storage[2].substr(0, kCapacity - 1), std::string(kCapacity - 1, 'a'));
  }
  EXPECT_EQ(open_descriptors(), before) << "every file opened is closed again";
}

}  // namespace
}  // namespace inkpress::platform
