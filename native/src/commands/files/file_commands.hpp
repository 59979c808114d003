#pragma once

// The core's general file API. Paths are taken as given (relative ones resolve
// against the working folder) and quoted in errors exactly as received.

#include <string>
#include <vector>

#include "commands/files/file_info.hpp"

namespace inkpress::files {

Result<std::string> read_file(const std::string& path);
Status write_file(const std::string& path, const std::string& content);
Status write_file_content(const std::string& path, const std::string& content);
Result<std::vector<FileInfo>> list_directory(const std::string& path);
Status create_directory(const std::string& path);
Status rename_file(const std::string& old_path, const std::string& new_path);
Status delete_file(const std::string& path);
Result<FileInfo> get_file_info(const std::string& path);

}  // namespace inkpress::files
