#pragma once

// Files added beside a document (the pictures put into its "assets" folder):
// each gets a name of its own, and nothing already in the folder is ever
// written over.

#include <string>
#include <string_view>

#include "lib/result.hpp"

namespace inkpress::assets {

// Writes `bytes` into `folder` (made when missing) as `file_name`, or, when
// that name is taken, as "name-2.ext", "name-3.ext" and so on. The bytes go
// to a temporary file in the folder, flushed to disk, which takes the name
// only while no entry has it, so a file made meanwhile is not written over
// either. Answers the name given. `file_name` is one component: no "/".
Result<std::string> write_new_file(const std::string& folder, const std::string& file_name, std::string_view bytes);

// The same with the bytes of the file at `source_path` (a picture chosen or dropped).
Result<std::string> copy_file_into_folder(const std::string& source_path, const std::string& folder,
                                          const std::string& file_name);

// The same with bytes given as Base64 text (a picture pasted in the page).
Result<std::string> write_file_into_folder(const std::string& data, const std::string& folder,
                                           const std::string& file_name);

}  // namespace inkpress::assets
