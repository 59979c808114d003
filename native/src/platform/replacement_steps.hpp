#pragma once

// The two halves of replacing a file through a temporary one beside it,
// shared by the atomic writes (which fill the temporary file themselves) and
// by staged replacements (which another program fills).

#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string_view>

#include "lib/result.hpp"
#include "platform/file_descriptor.hpp"

namespace inkpress::platform {

// The file a write lands in: links are followed to their final target, even
// one that does not exist yet (writing through a dangling link creates it).
std::filesystem::path final_target(const std::filesystem::path& path);

struct ReplacementSlot {
  std::filesystem::path target;     // links followed
  std::filesystem::path temporary;  // beside the target
  FileDescriptor fd;                // open on the temporary file for writing
  bool replaces_file;               // something is at the target now
  struct stat existing;             // what, when it does
  // Asked last, just before the rename; a failure leaves the target alone.
  std::function<Status()> before_rename = {};
};

// Checks that the target may be replaced (not a folder, writable when it
// exists) and creates an empty temporary file beside it, named
// ".<name>.<random>.tmp<ending>". On failure the error text is the system's.
Result<ReplacementSlot> open_replacement_beside(const std::filesystem::path& path, std::string_view ending);

// Gives the temporary file the permissions, owner (where allowed) and
// extended attributes of the file it replaces, flushes it to disk and renames
// it over the target. `slot.fd` must be open on the temporary file. On
// failure the temporary file is removed and the target left as it was.
Status put_replacement_in_place(ReplacementSlot& slot);

}  // namespace inkpress::platform
