#pragma once

#include <cstdint>
#include <string>

#include "lib/json.hpp"
#include "lib/result.hpp"

namespace inkpress::files {

// One file-system entry.
struct FileInfo {
  std::string name;
  std::string path;
  bool is_directory = false;
  bool is_file = false;
  std::string extension;
  std::uint64_t size = 0;
  std::string modified_at;
  std::string created_at;
};

void to_json(Json& out, const FileInfo& info);

enum class Links { Follow, DoNotFollow };

// Builds the record for `path` as given. Kind (folder/file) always follows
// links; size and times come from the entry itself when `times` is
// DoNotFollow, as a folder listing reports them. Fails with the system's
// error text when the entry's metadata cannot be read.
Result<FileInfo> describe_entry(const std::string& path, Links times);

}  // namespace inkpress::files
