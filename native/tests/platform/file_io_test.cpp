// Atomic writes of content given in pieces: whatever the number and sizes of
// the pieces, the file ends up holding exactly their concatenation, and no
// temporary file is left beside it.

#include "platform/file_io.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "support/temp_folder.hpp"

namespace inkpress::platform {
namespace {

std::vector<std::string> numbered_pieces(std::size_t count, std::size_t every_empty) {
  std::vector<std::string> pieces;
  for (std::size_t i = 0; i < count; ++i) pieces.push_back(i % every_empty == 0 ? "" : std::to_string(i) + ",");
  return pieces;
}

TEST(AtomicWrite, PiecesLandWholeAndInOrder) {
  std::string large(3 << 20, '\0');
  for (std::size_t i = 0; i < large.size(); ++i) large[i] = static_cast<char>(i * 7919 >> 5);
  const struct {
    const char* name;
    std::vector<std::string> pieces;
  } cases[] = {
      {"no pieces", {}},
      {"only empty pieces", {"", "", ""}},
      {"one large piece between small ones", {"head", large, "tail"}},
      // More pieces than one system call takes, some of them empty.
      {"thousands of pieces", numbered_pieces(5000, 7)},
  };
  testing::TempFolder dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<std::string_view> views(c.pieces.begin(), c.pieces.end());
    std::string expected;
    for (const auto& piece : c.pieces) expected += piece;
    dir.write("doc.bin", "old content");
    ASSERT_TRUE(write_file_atomically(dir / "doc.bin", views).ok());
    EXPECT_EQ(testing::read_bytes(dir / "doc.bin"), expected);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
  }
}

}  // namespace
}  // namespace inkpress::platform
