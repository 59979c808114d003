/*
 * Describes a file by its identity, size, last write time and a hash of its content, and uses that
 * to tell whether the file has changed since it was last seen. read_file_with_state takes the
 * content and the metadata from one open descriptor. current_file_state first looks with stat
 * whether anything is there, then reads the file again. still_as_expected compares that fresh
 * state with the one a caller kept.
 */
#include "platform/file_state.hpp"

#include <cerrno>

#define XXH_INLINE_ALL
#include <xxhash.h>

#include "platform/file_io.hpp"
#include "platform/os_error.hpp"
#include "platform/regular_file.hpp"

namespace inkpress::platform {

FileState state_of(const struct stat& info, std::span<const std::string_view> content) {
  XXH3_state_t hash;
  XXH3_64bits_reset(&hash);
  // The pieces feed one streaming hash in order, so content split anywhere hashes the same as the
  // joined bytes.
  for (const std::string_view piece : content) XXH3_64bits_update(&hash, piece.data(), piece.size());
  return FileState{
      .device = static_cast<std::uint64_t>(info.st_dev),
      .inode = static_cast<std::uint64_t>(info.st_ino),
      .size = static_cast<std::uint64_t>(info.st_size),
      .modified_seconds = static_cast<std::int64_t>(info.st_mtim.tv_sec),
      .modified_nanoseconds = static_cast<std::int64_t>(info.st_mtim.tv_nsec),
      .content_hash = XXH3_64bits_digest(&hash),
  };
}

Result<FileWithState> read_file_with_state(const std::filesystem::path& path) {
  auto file = open_regular_file(path.c_str());
  if (!file) return file.failure();
  auto content = read_rest(*file);
  if (!content) return content.failure();
  const std::string_view read = *content;
  FileState state = state_of(file->info, std::span<const std::string_view>(&read, 1));
  return FileWithState{std::move(*content), state};
}

Result<std::optional<FileState>> current_file_state(const std::filesystem::path& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) {
    // ENOTDIR covers a path that runs through a file, such as "a.txt/b": no file is there, which
    // is not an error.
    if (errno == ENOENT || errno == ENOTDIR) return std::optional<FileState>{};
    return fail(last_os_error_text());
  }
  // The state is taken from the file as opened here, not from the stat above, so a file swapped in
  // between is measured as it is when read.
  auto read = read_file_with_state(path);
  if (!read) return read.failure();
  return std::optional<FileState>{read->state};
}

Status still_as_expected(const std::filesystem::path& path, const ExpectedFile& expected) {
  auto now = current_file_state(path);
  if (!now) return now.failure();
  // Optionals compare by presence too: expecting no file while one now exists is a change, and so
  // is the reverse.
  if (*now != expected.state) return fail(kChangedOnDiskError);
  return success();
}

}  // namespace inkpress::platform
