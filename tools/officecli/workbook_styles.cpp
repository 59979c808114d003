/*
 * Finds or adds cell formats in a workbook's style part, giving writers the "s" index to put on a
 * cell. index() first settles a font and a number format, adding either when it is missing. It
 * then looks for a cellXfs entry that combines them with fill 0, border 0 and the wanted
 * alignment, and appends one when none matches. Every change stays in the parsed document until
 * save() writes the whole part back.
 */
#include "workbook_styles.hpp"

#include <algorithm>
#include <cstdlib>

#include "package.hpp"
#include "tool_error.hpp"
#include "workbook.hpp"
#include "xml_part.hpp"

namespace officecli {
namespace {

using Node = pugi::xml_node;

// A missing or non-numeric attribute reads as 0.
int number_of(const Node& node, const char* name) { return std::atoi(std::string(attribute(node, name)).c_str()); }

void set(Node node, const char* name, const std::string& value) {
  auto existing = node.attribute(name);
  (existing ? existing : node.append_attribute(name)).set_value(value.c_str());
}

int count_children(const Node& list, std::string_view name) {
  int count = 0;
  for (auto node : list.children())
    if (local_name(node) == name) ++count;
  return count;
}

// A style sheet's lists come in a fixed order; a missing one is made in its place.
Node list_of(pugi::xml_node root, const std::string& prefix, std::string_view name) {
  if (auto found = child(root, name)) return found;
  // Example: when cellXfs is wanted and only fonts and borders exist, it goes right after borders.
  // When no earlier list is present, it becomes the first child of the root.
  static constexpr std::string_view kOrder[] = {"numFmts", "fonts", "fills", "borders", "cellStyleXfs", "cellXfs"};
  Node after;
  for (auto candidate : kOrder) {
    if (candidate == name) break;
    if (auto node = child(root, candidate)) after = node;
  }
  const std::string tag = prefix + std::string(name);
  return after ? root.insert_child_after(tag.c_str(), after) : root.prepend_child(tag.c_str());
}

}  // namespace

WorkbookStyles::WorkbookStyles(Package& package, const Workbook& workbook) : package_(package) {
  part_ = workbook.related_part("styles");
  if (part_.empty()) throw ToolError("'" + package.path() + "' has no style part to format its cells with");
  load_part(xml_, package, part_);
  prefix_ = namespace_prefix(xml_.document_element(), {"http://schemas.openxmlformats.org/spreadsheetml/2006/main",
                                                        "http://purl.oclc.org/ooxml/spreadsheetml/main"});
}

int WorkbookStyles::font(bool bold) {
  auto fonts = list_of(xml_.document_element(), prefix_, "fonts");
  int index = 0;
  Node first;
  for (auto font : fonts.children()) {
    if (local_name(font) != "font") continue;
    if (!first) first = font;
    // A font counts as bold when it has a b child.
    if (static_cast<bool>(child(font, "b")) == bold) return index;
    ++index;
  }
  // The first font, bold or not: same face, size and colour.
  auto font = first ? fonts.append_copy(first) : fonts.append_child((prefix_ + "font").c_str());
  if (bold) {
    font.prepend_child((prefix_ + "b").c_str());
  } else {
    font.remove_child(child(font, "b"));
  }
  set(fonts, "count", std::to_string(count_children(fonts, "font")));
  // After the loop, index equals the number of fonts, which is the position of the font just
  // appended.
  return index;
}

int WorkbookStyles::number_format(const CellStyle& style) {
  if (style.format_code.empty()) return style.format_id;
  auto formats = list_of(xml_.document_element(), prefix_, "numFmts");
  // Custom format ids start at 164, and a new one takes one past the largest present. With 164 and
  // 170 in use it gets 171; with none it gets 164. An existing entry with the same code is reused
  // instead.
  int largest = 163;
  for (auto format : formats.children()) {
    if (local_name(format) != "numFmt") continue;
    if (attribute(format, "formatCode") == style.format_code) return number_of(format, "numFmtId");
    largest = std::max(largest, number_of(format, "numFmtId"));
  }
  auto format = formats.append_child((prefix_ + "numFmt").c_str());
  set(format, "numFmtId", std::to_string(largest + 1));
  set(format, "formatCode", style.format_code);
  set(formats, "count", std::to_string(count_children(formats, "numFmt")));
  return largest + 1;
}

int WorkbookStyles::index(const CellStyle& style) {
  const int font_id = font(style.bold);
  const int format_id = number_format(style);
  auto formats = list_of(xml_.document_element(), prefix_, "cellXfs");
  int index = 0;
  for (auto xf : formats.children()) {
    if (local_name(xf) != "xf") continue;
    // An xf without an alignment child matches only an empty align.
    if (number_of(xf, "numFmtId") == format_id && number_of(xf, "fontId") == font_id &&
        number_of(xf, "fillId") == 0 && number_of(xf, "borderId") == 0 &&
        attribute(child(xf, "alignment"), "horizontal") == style.align)
      return index;
    ++index;
  }
  auto xf = formats.append_child((prefix_ + "xf").c_str());
  set(xf, "numFmtId", std::to_string(format_id));
  set(xf, "fontId", std::to_string(font_id));
  set(xf, "fillId", "0");
  set(xf, "borderId", "0");
  set(xf, "xfId", "0");
  // The apply flags are set only when the format or font is something other than index 0.
  if (format_id) set(xf, "applyNumberFormat", "1");
  if (font_id) set(xf, "applyFont", "1");
  if (!style.align.empty()) {
    set(xf, "applyAlignment", "1");
    set(xf.append_child((prefix_ + "alignment").c_str()), "horizontal", style.align);
  }
  set(formats, "count", std::to_string(count_children(formats, "xf")));
  return index;
}

void WorkbookStyles::save() { package_.write(part_, xml_text(xml_)); }

}  // namespace officecli
