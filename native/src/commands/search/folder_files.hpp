#pragma once

// The files of a folder by their paths below it, for finding one by a typed
// part of its name: the same walk as a search in files.

#include <optional>
#include <string>
#include <vector>

#include "lib/json.hpp"
#include "lib/result.hpp"

namespace inkpress::search {

struct FolderFiles {
  // Paths below the folder ("notes/a.md"), in the order the walk met them.
  std::vector<std::string> files;
};

void to_json(Json& out, const FolderFiles& listing);

// Every file under `directory` (links followed, each file once) whose name
// ends in "." and one of `extensions` (compared lower-cased; all files when
// absent or empty). Files below a folder whose name is not UTF-8 are left
// out: their path could not be named back as text. Fails when `directory` is
// not a folder.
Result<FolderFiles> list_folder_files(const std::string& directory,
                                      const std::optional<std::vector<std::string>>& extensions);

}  // namespace inkpress::search
