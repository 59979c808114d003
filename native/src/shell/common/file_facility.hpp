#pragma once

#include <string>
#include <vector>

#include "commands/files/file_state_json.hpp"
#include "lib/json.hpp"
#include "lib/result.hpp"
#include "platform/file_state.hpp"

namespace inkpress::shell {

// The interface reads and writes documents itself, as bytes, and lists the
// folders of its explorer. Paths are taken as given and quoted in errors.

struct FolderEntry {
  std::string name;
  bool is_directory = false;  // links count as what they point to
};

void to_json(Json& out, const FolderEntry& entry);

// A file's state as the page keeps it, for a later write to check against.
using files::expected_file_from_json;
using files::state_json;

// The whole file, Base64-encoded.
Result<std::string> read_file_bytes(const std::string& path);

// The whole file, Base64-encoded, with its state: {"data", "state"}.
Result<Json> read_file_bytes_with_state(const std::string& path);

// Replaces the file atomically with the bytes that the Base64 text `data`
// holds and yields its new state. With `expected` the file is replaced only
// while it is still in that state; otherwise the error ends in
// platform::kChangedOnDiskError.
Result<Json> write_file_bytes(const std::string& path, const std::string& data,
                              const std::optional<platform::ExpectedFile>& expected = {});

// The folder's entries (without "." and ".."), in the order the system lists them.
Result<std::vector<FolderEntry>> read_folder(const std::string& path);

}  // namespace inkpress::shell
