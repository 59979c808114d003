/*
 * Plain string work on '/'-separated paths with no file-system access: it finds the last real
 * component and its extension, and joins a folder to a name.
 */
#include "commands/files/path_text.hpp"

#include <vector>

namespace inkpress::files {
namespace {

constexpr char kSeparator = '/';

}  // namespace

std::string file_name(std::string_view path) {
  // Components after the first, where "." means nothing; a leading "." stays.
  std::vector<std::string_view> components;
  std::size_t start = 0;
  bool first = true;
  while (start <= path.size()) {
    std::size_t end = path.find(kSeparator, start);
    if (end == std::string_view::npos) end = path.size();
    std::string_view part = path.substr(start, end - start);
    // Empty parts come from repeated or trailing separators. Tracing "a/./b/" gives "a", then "."
    // is skipped, then "b", then the empty tail, so the last part is "b". A path of just "." keeps
    // it, so the result is empty.
    if (!part.empty() && !(part == "." && !first)) components.push_back(part);
    if (!(part.empty() && start == 0)) first = false;
    start = end + 1;
  }
  if (components.empty()) return {};
  std::string_view last = components.back();
  if (last == "." || last == "..") return {};
  return std::string(last);
}

std::string extension(std::string_view path) {
  const std::string name = file_name(path);
  const std::size_t dot = name.rfind('.');
  if (dot == std::string::npos || dot == 0) return {};
  return name.substr(dot + 1);
}

std::string join_path(std::string_view folder, std::string_view name) {
  std::string joined;
  // One allocation: a search joins a path for every file of a folder.
  joined.reserve(folder.size() + 1 + name.size());
  joined = folder;
  // An empty folder adds no separator: "" joined to "a.md" is "a.md".
  if (!joined.empty() && joined.back() != kSeparator) joined += kSeparator;
  joined += name;
  return joined;
}

}  // namespace inkpress::files
