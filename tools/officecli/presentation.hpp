#pragma once

#include <string>
#include <vector>

#include <pugixml.hpp>

namespace officecli {

class Package;

inline constexpr const char* kDrawingNamespace = "http://schemas.openxmlformats.org/drawingml/2006/main";
inline constexpr const char* kPresentationNamespace = "http://schemas.openxmlformats.org/presentationml/2006/main";
inline constexpr const char* kRelationshipsNamespace =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

// A presentation's main part and its slides, in show order.
class Presentation {
 public:
  explicit Presentation(const Package& package);

  const std::string& part() const { return part_; }
  pugi::xml_document& xml() { return xml_; }
  const std::vector<std::string>& slide_parts() const { return slides_; }
  // The part of slide `n` (from 1) addressed as "/slide[n]"; fails when there is none.
  std::string slide_part(const std::string& address) const;

 private:
  const Package& package_;
  std::string part_;
  pugi::xml_document xml_;
  std::vector<std::string> slides_;
};

// The prefix (with colon) of a namespace on `root`, declaring `preferred` for
// it there when the root does not declare it yet.
std::string ensure_namespace(pugi::xml_node root, const char* uri, const char* preferred);

}  // namespace officecli
