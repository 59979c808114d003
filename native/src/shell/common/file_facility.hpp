#pragma once

#include <string>
#include <vector>

#include "lib/json.hpp"
#include "lib/result.hpp"

namespace inkpress::shell {

// The interface reads and writes documents itself, as bytes, and lists the
// folders of its explorer. Paths are taken as given and quoted in errors.

struct FolderEntry {
  std::string name;
  bool is_directory = false;  // links count as what they point to
};

void to_json(Json& out, const FolderEntry& entry);

// The whole file, Base64-encoded.
Result<std::string> read_file_bytes(const std::string& path);

// Replaces the file atomically with the bytes that the Base64 text `data` holds.
Status write_file_bytes(const std::string& path, const std::string& data);

// The folder's entries (without "." and ".."), in the order the system lists them.
Result<std::vector<FolderEntry>> read_folder(const std::string& path);

}  // namespace inkpress::shell
