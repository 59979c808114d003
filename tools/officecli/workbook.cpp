/*
 * Reads a workbook's main part once and lists its sheets by name, together with the part each
 * sheet's relationship points to, in the order of the sheets element. Lookups by name and by
 * relationship kind go through that list and the package. The Workbook keeps a reference to the
 * package and does not own it, so the package must outlive it.
 */
#include "workbook.hpp"

#include <algorithm>
#include <cctype>

#include "document_kind.hpp"
#include "opc.hpp"
#include "package.hpp"
#include "text_values.hpp"
#include "tool_error.hpp"
#include "xml_part.hpp"

namespace officecli {
Workbook::Workbook(const Package& package) : package_(package) {
  part_ = load_main_part(xml_, package, Kind::workbook);
  const Relationships relationships(package, part_);
  for (auto node : child(xml_.document_element(), "sheets").children()) {
    if (local_name(node) != "sheet") continue;
    const auto* relationship = relationships.with_id(relationship_id(node));
    // A sheet whose relationship id has no match gets an empty part here, and sheet() reports it
    // as damaged when it is asked for.
    sheets_.push_back({node.attribute("name").value(), relationship ? relationship->target : std::string()});
  }
}

const Workbook::Sheet& Workbook::sheet(const std::string& name) const {
  const auto exact = std::find_if(sheets_.begin(), sheets_.end(), [&](const Sheet& s) { return s.name == name; });
  // An exact match wins over a case-insensitive one. With sheets "Data" and "DATA", asking for
  // "DATA" finds the second.
  const auto found = exact != sheets_.end()
                         ? exact
                         : std::find_if(sheets_.begin(), sheets_.end(),
                                        [&](const Sheet& s) { return equal_ignoring_case(s.name, name); });
  if (found == sheets_.end()) {
    std::string names;
    for (const auto& s : sheets_) names += (names.empty() ? "'" : ", '") + s.name + "'";
    throw ToolError("Sheet '" + name + "' not found in '" + package_.path() + "' (its sheets: " + names + ")");
  }
  if (found->part.empty() || !package_.find(found->part))
    throw ToolError("'" + package_.path() + "' is damaged: the part of sheet '" + found->name + "' is missing");
  return *found;
}

std::string Workbook::related_part(const std::string& kind) const {
  const Relationships relationships(package_, part_);
  const auto* relationship = relationships.of_kind(kind);
  return relationship && package_.find(relationship->target) ? *package_.find(relationship->target) : std::string();
}

}  // namespace officecli
