#pragma once

// The files a search or replace works through: everything under a folder,
// depth first, in the order each listing yields its entries, following links.

#include <string>
#include <vector>

namespace inkpress::search {

// Paths are the folder as given joined to each entry name, as text (bytes
// that are not UTF-8 replaced by U+FFFD). A file qualifies when its name is
// UTF-8 and, unless `extensions` is empty, its lower-cased name ends with "."
// and one of the lower-cased extensions. Folders that cannot be listed and
// entries that cannot be read are passed over. A link back to a folder being
// collected is not entered again.
std::vector<std::string> collect_files(const std::string& folder, const std::vector<std::string>& extensions);

}  // namespace inkpress::search
