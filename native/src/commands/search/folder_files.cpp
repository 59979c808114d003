/*
 * Lists a folder's files as paths relative to it, by running collect_files with a callback that
 * strips the folder prefix; the JSON form is an object with one "files" array.
 */
#include "commands/search/folder_files.hpp"

#include "commands/files/path_text.hpp"
#include "commands/search/file_collection.hpp"
#include "platform/file_io.hpp"

namespace inkpress::search {

void to_json(Json& out, const FolderFiles& listing) {
  out = Json{{"files", listing.files}};
}

Result<FolderFiles> list_folder_files(const std::string& directory,
                                      const std::optional<std::vector<std::string>>& extensions) {
  if (!platform::is_directory(directory)) return fail(files::quoted_path(directory) + " is not a directory");
  // Every collected path starts with the folder joined the same way.
  const std::size_t prefix = files::join_path(directory, "").size();
  FolderFiles listing;
  std::deque<CollectedFile> collected;
  collect_files(directory, extensions.value_or(std::vector<std::string>{}), collected, [&](const CollectedFile& file) {
    if (file.replaced_text.empty()) listing.files.push_back(file.path.substr(prefix));
  });
  return listing;
}

}  // namespace inkpress::search
