/*
 * Loads a presentation's main part and lists its slide parts in the order of its sldIdLst, each
 * sldId resolved through the main part's relationships to a stored part name. The package is held
 * by reference, so it must outlive the Presentation.
 */
#include "presentation.hpp"

#include <charconv>

#include "document_kind.hpp"
#include "opc.hpp"
#include "package.hpp"
#include "tool_error.hpp"
#include "xml_part.hpp"

namespace officecli {

Presentation::Presentation(const Package& package) : package_(package) {
  part_ = load_main_part(xml_, package, Kind::slides);
  const Relationships relationships(package, part_);
  for (auto slide : child(xml_.document_element(), "sldIdLst").children()) {
    if (local_name(slide) != "sldId") continue;
    const auto* relationship = relationships.with_id(relationship_id(slide));
    // An id with no relationship, or one aimed at a part the package lacks, is skipped, so slide
    // numbers count only slides that resolve.
    if (relationship && package.find(relationship->target)) slides_.push_back(*package.find(relationship->target));
  }
}

std::string Presentation::slide_part(const std::string& address) const {
  int n = 0;
  // "/slide[" is seven bytes, so at least one character must sit before the closing bracket; for
  // "/slide[3]" the digits run from offset 7 to the bracket at 8.
  const bool shaped = address.rfind("/slide[", 0) == 0 && address.size() > 8 && address.back() == ']';
  const char* digits = address.data() + 7;
  const char* end = address.data() + address.size() - 1;
  const auto parsed = shaped ? std::from_chars(digits, end, n) : std::from_chars_result{digits, std::errc::invalid_argument};
  // Trailing text such as "/slide[2x]" fails the end check; zero and negative numbers fail n < 1.
  if (!shaped || parsed.ec != std::errc() || parsed.ptr != end || n < 1)
    throw ToolError("a slide is addressed as /slide[N] with N from 1, not '" + address + "'");
  if (static_cast<std::size_t>(n) > slides_.size())
    throw ToolError("'" + package_.path() + "' has " + std::to_string(slides_.size()) + " slide(s); there is no " +
                    address);
  return slides_[static_cast<std::size_t>(n) - 1];
}

std::string ensure_namespace(pugi::xml_node root, const char* uri, const char* preferred) {
  try {
    // namespace_prefix throws ToolError when the root lacks the namespace, and the fallback
    // declares it there.
    return namespace_prefix(root, {uri});
  } catch (const ToolError&) {
    root.append_attribute((std::string("xmlns:") + preferred).c_str()).set_value(uri);
    return std::string(preferred) + ":";
  }
}

}  // namespace officecli
