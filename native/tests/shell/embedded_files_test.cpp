/*
 * Checks the table of embedded files against the fixture folder it was built from. Each entry must
 * inflate back to the bytes on disk, and entries are listed by relative path in sorted order.
 * Lookup by path needs the exact relative spelling, and inflate reports data that was cut short as
 * an error naming the file.
 */
#include "shell/common/embedded_files.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/temp_folder.hpp"

namespace inkpress::shell {

// Built from fixtures/embed by inkpress-embed (see CMakeLists.txt).
extern const EmbeddedFiles kEmbeddedFixture;

namespace {

// The fixture's source folder comes from the INKPRESS_EMBED_FIXTURE macro, so expected bytes are
// read straight from disk.
const std::filesystem::path kFixture = INKPRESS_EMBED_FIXTURE;

TEST(EmbeddedFiles, EveryFileComesBackAsItWas) {
  std::vector<std::string> paths;
  for (const auto& file : kEmbeddedFixture) {
    paths.emplace_back(file.path);
    auto bytes = inflate(file);
    ASSERT_TRUE(bytes.ok()) << bytes.error();
    EXPECT_EQ(*bytes, testing::read_bytes(kFixture / file.path)) << file.path;
  }
  // Relative paths with "/" separators, in path order, folders included.
  EXPECT_EQ(paths, (std::vector<std::string>{"assets/app.js", "assets/bytes.bin", "empty.txt", "index.html"}));

  const EmbeddedFile* script = find_embedded(kEmbeddedFixture, "assets/app.js");
  ASSERT_NE(script, nullptr);
  // compressed_size times 10 below size means the script shrank by better than ten to one.
  EXPECT_LT(script->compressed_size * 10, script->size) << "stored compressed";
  // No match by file name alone or with a leading slash: lookup takes the exact relative path.
  EXPECT_EQ(find_embedded(kEmbeddedFixture, "app.js"), nullptr);
  EXPECT_EQ(find_embedded(kEmbeddedFixture, "/index.html"), nullptr);
}

TEST(EmbeddedFiles, DamagedDataIsReportedNotServed) {
  const EmbeddedFile& original = *find_embedded(kEmbeddedFixture, "assets/app.js");
  // Same path, data pointer and stated size, but only half the compressed bytes, so inflate gets a
  // stream cut short.
  const EmbeddedFile truncated{original.path, original.data, original.compressed_size / 2, original.size};
  auto bytes = inflate(truncated);
  ASSERT_FALSE(bytes.ok());
  EXPECT_EQ(bytes.error(), "The program's copy of 'assets/app.js' is damaged");
}

}  // namespace
}  // namespace inkpress::shell
