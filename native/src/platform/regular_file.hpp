#pragma once

#include <fcntl.h>
#include <sys/stat.h>

#include "lib/result.hpp"
#include "platform/file_descriptor.hpp"

namespace inkpress::platform {

struct OpenedFile {
  FileDescriptor fd;
  struct stat info;  // of the file opened
};

// Opens `path` (relative to the folder open as `folder`, or to the working
// folder with AT_FDCWD) for reading, links followed, when it is a regular
// file. Anything else is refused before it is opened: reading a FIFO waits
// for a writer that may never come, and a device such as /dev/zero never
// ends. On failure the error text is the system's, "Is a directory (os error
// 21)" for a folder, or "Not a regular file".
Result<OpenedFile> open_regular_file(const char* path, int folder = AT_FDCWD);

// The same for a name that a folder listing has just given as a regular
// file: it is opened without looking first, and refused if it turns out to
// be something else by now.
Result<OpenedFile> open_listed_file(const char* path, int folder);

inline constexpr const char* kNotRegularFileError = "Not a regular file";

}  // namespace inkpress::platform
