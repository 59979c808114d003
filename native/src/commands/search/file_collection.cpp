#include "commands/search/file_collection.hpp"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <memory>
#include <utility>

#include "commands/files/path_text.hpp"
#include "commands/search/text_case.hpp"
#include "lib/utf8.hpp"

namespace inkpress::search {
namespace {

class ExtensionFilter {
 public:
  explicit ExtensionFilter(const std::vector<std::string>& extensions) {
    for (const std::string& extension : extensions) suffixes_.push_back("." + lower_case(extension));
  }

  bool accepts(std::string_view name) const {
    if (suffixes_.empty()) return true;
    const std::string lowered = lower_case(name);
    return std::any_of(suffixes_.begin(), suffixes_.end(),
                       [&](const std::string& suffix) { return std::string_view(lowered).ends_with(suffix); });
  }

 private:
  std::vector<std::string> suffixes_;
};

struct FolderId {
  dev_t device;
  ino_t inode;
  bool operator==(const FolderId&) const = default;
};

struct Entry {
  std::string name;
  unsigned char type;  // DT_* from the listing
};

// The whole listing is read before descending, so no more than one folder is
// open at a time however deep the tree.
std::vector<Entry> list_folder(const std::string& folder) {
  std::vector<Entry> entries;
  std::unique_ptr<DIR, int (*)(DIR*)> listing(::opendir(folder.c_str()), ::closedir);
  if (!listing) return entries;
  while (const dirent* entry = ::readdir(listing.get())) {
    const std::string_view name = entry->d_name;
    if (name == "." || name == "..") continue;
    entries.push_back(Entry{std::string(name), entry->d_type});
  }
  return entries;
}

class Collector {
 public:
  Collector(const std::vector<std::string>& extensions, std::vector<std::string>& out)
      : filter_(extensions), out_(out) {}

  void collect(const std::string& folder, FolderId id) {
    open_folders_.push_back(id);
    for (const Entry& entry : list_folder(folder)) {
      const std::string path = files::join_path(folder, entry.name);
      struct stat info {};
      // Folders need their identity; links and unknown types need to be followed.
      if (entry.type != DT_REG && ::stat(path.c_str(), &info) != 0) continue;
      if (entry.type != DT_REG && S_ISDIR(info.st_mode)) {
        const FolderId child{info.st_dev, info.st_ino};
        if (std::find(open_folders_.begin(), open_folders_.end(), child) == open_folders_.end()) collect(path, child);
      } else if (entry.type == DT_REG || S_ISREG(info.st_mode)) {
        if (is_valid_utf8(entry.name) && filter_.accepts(entry.name)) out_.push_back(to_valid_utf8(path));
      }
    }
    open_folders_.pop_back();
  }

 private:
  ExtensionFilter filter_;
  std::vector<std::string>& out_;
  std::vector<FolderId> open_folders_;  // the folder being collected and its ancestors
};

}  // namespace

std::vector<std::string> collect_files(const std::string& folder, const std::vector<std::string>& extensions) {
  std::vector<std::string> files;
  struct stat info {};
  if (::stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return files;
  Collector(extensions, files).collect(folder, FolderId{info.st_dev, info.st_ino});
  return files;
}

}  // namespace inkpress::search
