#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "lib/json.hpp"

namespace inkpress::shell {

// What happened to a watched file. The page looks at the file again in any
// case; the kind only says what to expect.
enum class FileChange { Changed, Deleted };

std::string_view name_of(FileChange change);

// Watches the files of the page's open documents and says when another
// program changes, deletes or moves one of them away.
class FileWatcher {
 public:
  // Called with the path as it was given to watch_only.
  using Notify = std::function<void(const std::string& path, FileChange change)>;

  virtual ~FileWatcher() = default;

  // Watches exactly these paths from now on: those no longer named are let
  // go, those already watched stay watched. Callable from any thread.
  virtual void watch_only(const std::vector<std::string>& paths) = 0;
};

// The event that tells the page: "file-changed-on-disk" with {path, change},
// change being "changed" or "deleted".
inline constexpr const char* kFileChangedEvent = "file-changed-on-disk";
Json file_changed_payload(const std::string& path, FileChange change);

}  // namespace inkpress::shell
