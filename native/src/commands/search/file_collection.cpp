/*
 * Walks a folder tree depth first, appending each qualifying regular file to the caller's deque
 * and passing it to a callback as soon as it is added. A Collector keeps two tables keyed by
 * device and inode. One holds the folders already entered, so loops through links end. The other
 * maps each file already added to its index in the deque, so later hard links to it can be
 * recorded. Each folder's listing is read in full before recursing.
 */
#include "commands/search/file_collection.hpp"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "commands/files/path_text.hpp"
#include "commands/search/text_case.hpp"
#include "lib/utf8.hpp"

namespace inkpress::search {
namespace {

class ExtensionFilter {
 public:
  explicit ExtensionFilter(const std::vector<std::string>& extensions) {
    // Each extension becomes "." plus its lower-cased form: "MD" gives ".md", which accepts
    // "Notes.Md".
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

// What makes a file or folder the same one, whatever the path to it.
struct Identity {
  dev_t device;
  ino_t inode;
  bool operator==(const Identity&) const = default;
};

struct IdentityHash {
  std::size_t operator()(const Identity& id) const noexcept {
    // The device hash is multiplied before the XOR, so equal inode and device hashes do not cancel
    // to zero.
    return std::hash<ino_t>()(id.inode) ^ (std::hash<dev_t>()(id.device) * 0x9E3779B97F4A7C15ULL);
  }
};


struct Entry {
  std::string name;
  unsigned char type;  // DT_* from the listing
  ino_t inode;
};

// The whole listing is read before descending, so no more than one folder is
// open at a time however deep the tree.
std::vector<Entry> list_folder(const std::string& folder) {
  std::vector<Entry> entries;
  std::unique_ptr<DIR, int (*)(DIR*)> listing(::opendir(folder.c_str()), ::closedir);
  // A folder that cannot be opened yields no entries and is passed over.
  if (!listing) return entries;
  while (const dirent* entry = ::readdir(listing.get())) {
    const std::string_view name = entry->d_name;
    if (name == "." || name == "..") continue;
    entries.push_back(Entry{std::string(name), entry->d_type, entry->d_ino});
  }
  return entries;
}

class Collector {
 public:
  Collector(const std::vector<std::string>& extensions, std::deque<CollectedFile>& out,
            const std::function<void(const CollectedFile&)>& found)
      : filter_(extensions), out_(out), found_(found) {}

  void collect(const std::string& folder, Identity id) {
    // Marked before listing, so a link inside that leads back to this folder is never entered.
    folders_.insert(id);
    const bool folder_is_text = is_valid_utf8(folder);
    for (const Entry& entry : list_folder(folder)) {
      std::string path = files::join_path(folder, entry.name);
      // A plain file's identity is in the listing (it lives on its folder's
      // device); anything else is looked at, following links.
      struct stat info {};
      // Links, DT_UNKNOWN and other types are resolved with stat; one that fails, such as a
      // dangling link, is skipped.
      if (entry.type != DT_REG && ::stat(path.c_str(), &info) != 0) continue;
      if (entry.type != DT_REG && S_ISDIR(info.st_mode)) {
        const Identity child{info.st_dev, info.st_ino};
        if (!folders_.contains(child)) collect(path, child);
        continue;
      }
      if (entry.type != DT_REG && !S_ISREG(info.st_mode)) continue;
      if (!is_valid_utf8(entry.name) || !filter_.accepts(entry.name)) continue;
      // A plain entry takes its folder's device; a followed link takes the device its target
      // reported.
      const Identity file = entry.type == DT_REG ? Identity{id.device, entry.inode} : Identity{info.st_dev, info.st_ino};
      const auto [first, is_new] = files_.try_emplace(file, out_.size());
      if (!is_new) {
        // Only hard links are recorded as other names; a symbolic link to a file already added is
        // dropped.
        if (entry.type == DT_REG) out_[first->second].other_names.push_back(std::move(path));
        continue;
      }
      std::string replaced = folder_is_text ? std::string() : to_valid_utf8(path);
      // emplace_back on a deque leaves earlier elements in place, so the reference passed to
      // found_ stays valid.
      found_(out_.emplace_back(CollectedFile{std::move(path), std::move(replaced), {}}));
    }
  }

 private:
  ExtensionFilter filter_;
  std::deque<CollectedFile>& out_;
  // Held by reference, so the callback must outlive the Collector, which collect_files builds as a
  // temporary.
  const std::function<void(const CollectedFile&)>& found_;
  std::unordered_set<Identity, IdentityHash> folders_;
  std::unordered_map<Identity, std::size_t, IdentityHash> files_;  // where each is in out_
};

}  // namespace

std::string CollectedFile::name() const {
  std::string name = files::file_name(text());
  return name.empty() ? text() : name;
}

void collect_files(const std::string& folder, const std::vector<std::string>& extensions,
                   std::deque<CollectedFile>& files, const std::function<void(const CollectedFile&)>& found) {
  struct stat info {};
  if (::stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return;
  Collector(extensions, files, found).collect(folder, Identity{info.st_dev, info.st_ino});
}

std::deque<CollectedFile> collect_files(const std::string& folder, const std::vector<std::string>& extensions) {
  std::deque<CollectedFile> files;
  collect_files(folder, extensions, files, [](const CollectedFile&) {});
  return files;
}

}  // namespace inkpress::search
