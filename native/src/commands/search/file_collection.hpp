#pragma once

// The files a search or replace works through: everything under a folder,
// depth first, in the order each listing yields its entries, following links.

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace inkpress::search {

struct CollectedFile {
  std::string path;  // the bytes the system knows it by, to open it
  // `path` as reported, with bytes that are not UTF-8 replaced by U+FFFD;
  // empty when that is `path` itself, as it nearly always is (a search keeps
  // every file it collects, and a second copy of each path shows in its time).
  std::string replaced_text;
  // Hard links to the same file met later under other qualifying names: a
  // file rewritten through a new file renamed over `path` no longer shares
  // its content with them.
  std::vector<std::string> other_names;

  const std::string& text() const { return replaced_text.empty() ? path : replaced_text; }
  // The last component of `text()`; the whole of it when it has none.
  std::string name() const;
};

// Paths are the folder as given joined to each entry name. A file qualifies
// when its name is UTF-8 and, unless `extensions` is empty, its lower-cased
// name ends with "." and one of the lower-cased extensions. Folders that
// cannot be listed and entries that cannot be read are passed over.
//
// Each file and each folder is taken once, however many ways lead to it
// (links to files or folders, hard links): the first way met, depth first,
// is the one reported. A link back to a folder being collected is therefore
// never entered.
//
// Each file is added to `files` (where it never moves) and handed to
// `found` as soon as it is known, while the collection goes on.
void collect_files(const std::string& folder, const std::vector<std::string>& extensions,
                   std::deque<CollectedFile>& files, const std::function<void(const CollectedFile&)>& found);

std::deque<CollectedFile> collect_files(const std::string& folder, const std::vector<std::string>& extensions);

}  // namespace inkpress::search
