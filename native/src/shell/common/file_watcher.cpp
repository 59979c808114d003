/*
 * Gives the page's names for file changes and builds the payload of the file-changed event.
 */
#include "shell/common/file_watcher.hpp"

namespace inkpress::shell {

std::string_view name_of(FileChange change) {
  switch (change) {
    case FileChange::Changed:
      return "changed";
    case FileChange::Deleted:
      return "deleted";
  }
  // Reached only by a value outside the enum, which is named "changed".
  return "changed";
}

Json file_changed_payload(const std::string& path, FileChange change) {
  return Json{{"path", path}, {"change", name_of(change)}};
}

}  // namespace inkpress::shell
