#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "lib/result.hpp"

namespace inkpress::platform {

// A file as it was when it was read or written: which file it is (device and
// inode), its size, when it was last written and a hash of its content. Two
// equal states mean nobody has written the file in between; the hash catches
// a rewrite within one tick of a coarse clock that kept the size.
struct FileState {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::uint64_t size = 0;
  std::int64_t modified_seconds = 0;
  std::int64_t modified_nanoseconds = 0;
  std::uint64_t content_hash = 0;

  bool operator==(const FileState&) const = default;
};

// The state of a file from its metadata and the content read from it.
FileState state_of(const struct stat& info, std::span<const std::string_view> content);

struct FileWithState {
  std::string content;
  FileState state;
};

// Reads a whole regular file (see read_whole_file) together with its state,
// both taken from the one open file.
Result<FileWithState> read_file_with_state(const std::filesystem::path& path);

// The state of the file at `path` now, links followed; empty when there is
// no file there. Any other failure (a folder, no permission) is an error.
Result<std::optional<FileState>> current_file_state(const std::filesystem::path& path);

// What a checked write expects at its target: the state it last saw, or
// nothing when it saw no file there.
struct ExpectedFile {
  std::optional<FileState> state;
};

// The error of a checked write whose target is no longer what it expected.
inline constexpr const char* kChangedOnDiskError = "The file changed on disk since it was last read or written";

// Whether the file at `path` is still what `expected` says (absent when it
// expects no file); kChangedOnDiskError when it is not.
Status still_as_expected(const std::filesystem::path& path, const ExpectedFile& expected);

// Like write_file_atomically, but only while the target is still as
// expected, looked at just before the rename (see still_as_expected); on a
// mismatch nothing is replaced. Without an expectation any file is replaced.
// Yields the written file's state. (Defined with the atomic writes.)
Result<FileState> write_file_checked(const std::filesystem::path& path, std::string_view bytes,
                                     const std::optional<ExpectedFile>& expected);

}  // namespace inkpress::platform
