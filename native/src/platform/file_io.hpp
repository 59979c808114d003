#pragma once

#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "lib/result.hpp"

namespace inkpress::platform {

// True when the metadata of `path` can be read, links followed.
bool exists(const std::filesystem::path& path);

// True when `path` names a folder, links followed.
bool is_directory(const std::filesystem::path& path);

// Writes all of `bytes` to an open descriptor; false with errno set on failure.
bool write_all(int fd, std::string_view bytes);

// The path made absolute, with "." and ".." and links resolved as far as
// the path exists: two names of one file give the same text.
std::string resolved_path(const std::filesystem::path& path);

struct OpenedFile;

// Reads what is left of an open file, up to its end.
Result<std::string> read_rest(const OpenedFile& file);

// Reads a whole regular file; anything else is refused (see open_regular_file).
// On failure the error text is the system's ("... (os error N)").
Result<std::string> read_whole_file(const std::filesystem::path& path);

// Replaces the file's content atomically: the bytes go to a temporary file in
// the same folder, which is flushed to disk and renamed over the target, so a
// failed write leaves the old content whole. A symbolic link is written
// through to the file it points to, and an existing file keeps its
// permissions, owner where allowed, and extended attributes (access control
// lists among them) where the file system takes them. A file the user may not
// write is refused like any write would be, and keeps its content. The
// parent folder must exist. On failure the error text is the system's.
Status write_file_atomically(const std::filesystem::path& path, std::string_view bytes);
// The same for content given in pieces, written one after the other (so that
// large unchanged runs need not be copied into one string first).
Status write_file_atomically(const std::filesystem::path& path, std::span<const std::string_view> pieces);

// For the end of the program: waits for the atomic writes in progress to
// finish, so that none leaves a temporary file behind; a write that would
// start after this never starts. Call it once, as the last thing before exit.
void finish_writes_before_exit();

}  // namespace inkpress::platform
