/*
 * Tracks one drag at a time by its identity pointer. data_received stores the converted paths, and
 * dropped marks a drop as pending. Whichever call arrives second hands the paths out and resets
 * drag_, so each drop is reported at most once.
 */
#include "shell/common/drop_collector.hpp"

#include <utility>

#include "shell/common/uri_text.hpp"

namespace inkpress::shell {

std::optional<std::vector<std::string>> DropCollector::data_received(const void* drag,
                                                                     const std::vector<std::string>& uris) {
  // A new drag discards a drop still pending from the previous one.
  if (drag != drag_) {
    drag_ = drag;
    drop_pending_ = false;
  }
  std::vector<std::string> paths;
  for (const auto& uri : uris)
    if (auto path = file_uri_to_path(uri)) paths.push_back(std::move(*path));
  paths_ = std::move(paths);
  if (!drop_pending_) return std::nullopt;
  drop_pending_ = false;
  drag_ = nullptr;
  return std::exchange(paths_, std::nullopt);
}

std::optional<std::vector<std::string>> DropCollector::dropped(const void* drag) {
  // Without data for this drag, the drop waits, and any paths kept from another drag are
  // discarded.
  if (drag != drag_ || !paths_) {
    drag_ = drag;
    paths_.reset();
    drop_pending_ = true;
    return std::nullopt;
  }
  drag_ = nullptr;
  return std::exchange(paths_, std::nullopt);
}

}  // namespace inkpress::shell
