#pragma once

#include <optional>
#include <string>
#include <vector>

namespace inkpress::shell {

// Pairs a drag's data with its drop. The web view asks for a drag's data
// while it moves over the window and may not ask again on the drop, or the
// data may arrive only after the drop: the paths are reported once, when both
// are known. `drag` identifies one drag operation.
class DropCollector {
 public:
  // The drag's file URIs arrived; the paths of a drop already made come back.
  std::optional<std::vector<std::string>> data_received(const void* drag, const std::vector<std::string>& uris);
  // The drag was dropped; its paths come back when its data is known.
  std::optional<std::vector<std::string>> dropped(const void* drag);

 private:
  const void* drag_ = nullptr;
  std::optional<std::vector<std::string>> paths_;
  bool drop_pending_ = false;
};

}  // namespace inkpress::shell
