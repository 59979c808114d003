// Files read together ahead of their turn give exactly what reading each on
// its turn gives: the same bytes, or the same error, whatever their size or
// kind, in or out of the order they were read in.

#include "commands/search/read_ahead.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <deque>
#include <string>
#include <vector>

#include "support/temp_folder.hpp"

namespace inkpress::search {
namespace {

using testing::TempFolder;

std::string filled(std::size_t size) {
  std::string bytes(size, 'x');
  for (std::size_t i = 0; i < size; i += 97) bytes[i] = '\n';
  return bytes;
}

// What reading on its turn gives: the bytes, or the error text.
std::string outcome(const Result<std::string_view>& read) { return read ? "bytes " + std::string(*read) : "error " + read.error(); }

struct Corpus {
  TempFolder dir;
  std::deque<CollectedFile> files;

  Corpus() {
    const std::size_t capacity = ReadAhead::kFileCapacity;
    const std::pair<const char*, std::size_t> sized[] = {
        {"empty.md", 0}, {"small.md", 10}, {"under.md", capacity - 1}, {"at.md", capacity}, {"over.md", 2 * capacity + 5},
    };
    for (const auto& [name, size] : sized) add(dir.write(name, filled(size)));
    dir.write("folder/inner.md", "inner");
    add(dir / "folder");
    add(dir / "missing.md");
    ::mkfifo((dir / "pipe.md").c_str(), 0600);
    add(dir / "pipe.md");
    // More than one run's worth, so a run is cut at its size.
    for (std::size_t i = 0; i < ReadAhead::kFiles; ++i)
      add(dir.write("many/" + std::to_string(i) + ".md", "file " + std::to_string(i)));
  }

  void add(std::string path) { files.push_back(CollectedFile{std::move(path), {}, {}}); }

  std::vector<const CollectedFile*> all() const {
    std::vector<const CollectedFile*> out;
    for (const CollectedFile& file : files) out.push_back(&file);
    return out;
  }
};

TEST(ReadAhead, GivesWhatReadingEachFileOnItsTurnGives) {
  const Corpus corpus;
  std::vector<std::string> expected;
  FileBuffer buffer;
  for (const CollectedFile& file : corpus.files) expected.push_back(outcome(buffer.read(file.path)));
  ASSERT_EQ(expected[1], "bytes " + filled(10));
  ASSERT_EQ(expected[6].rfind("error ", 0), 0u) << "a missing file must fail";

  for (const bool ring : {true, false}) {
    SCOPED_TRACE(ring ? "with the ring, where the system has one" : "without");
    ReadAhead reader(ring);
    const auto files = corpus.all();
    reader.read(files);
    for (std::size_t i = 0; i < files.size(); ++i) {
      SCOPED_TRACE(files[i]->path);
      EXPECT_EQ(outcome(reader.bytes(*files[i])), expected[i]);
    }
  }
}

TEST(ReadAhead, FilesAskedForOutOfOrderOrNotReadAheadAreReadAllTheSame) {
  const Corpus corpus;
  const auto files = corpus.all();
  FileBuffer buffer;
  ReadAhead reader;
  // Only the first five are read ahead, then asked for backwards, and one
  // never read ahead comes in between.
  reader.read(std::span(files).first(5));
  for (const std::size_t i : {4u, 3u, 12u, 2u, 1u, 0u, 1u}) {
    SCOPED_TRACE(files[i]->path);
    const std::string expected = outcome(buffer.read(files[i]->path));
    EXPECT_EQ(outcome(reader.bytes(*files[i])), expected);
  }
  // A new run lets the old one go.
  reader.read(std::span(files).subspan(10, 3));
  EXPECT_EQ(outcome(reader.bytes(*files[1])), "bytes " + filled(10));
}

}  // namespace
}  // namespace inkpress::search
