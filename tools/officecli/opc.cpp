/*
 * Reads a part's .rels file into Relationships, turns relationship targets into part names and
 * back, registers content types and finds the main document part. Part names here carry no leading
 * slash. Targets are percent-decoded, then resolved against the source part's folder.
 * Relationships::add writes the whole .rels part back to the package on every call, so later reads
 * of that part see the new entry.
 */
#include "opc.hpp"

#include "package.hpp"
#include "tool_error.hpp"
#include "xml_part.hpp"

namespace officecli {
namespace {

// Keeps the trailing slash: "word/document.xml" gives "word/", and a part at the root gives "".
std::string folder_of(const std::string& part) {
  const auto slash = part.rfind('/');
  return slash == std::string::npos ? std::string() : part.substr(0, slash + 1);
}

// For example, "word/document.xml" gives "word/_rels/document.xml.rels".
std::string rels_part_for(const std::string& source_part) {
  return folder_of(source_part) + "_rels/" + source_part.substr(folder_of(source_part).size()) + ".rels";
}

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The relative path from one part's folder to another part.
std::string relative_target(const std::string& source_part, const std::string& target_part) {
  // Climbs from the source folder, adding "../" per level, until the folder is a prefix of the
  // target. From "ppt/slides/slide1.xml" to "ppt/media/a.png": "ppt/slides/" is not a prefix but
  // "ppt/" is, giving "../media/a.png".
  std::string from = folder_of(source_part);
  std::string prefix;
  while (!from.empty() && target_part.rfind(from, 0) != 0) {
    from.pop_back();
    from = folder_of(from);
    prefix += "../";
  }
  return prefix + target_part.substr(from.size());
}

}  // namespace

std::string resolve_target(const std::string& source_part, std::string_view target) {
  std::string decoded;
  for (std::size_t i = 0; i < target.size(); ++i) {
    // A "%" without two hex digits after it is kept as it is. For example, "a%20b" decodes to "a
    // b".
    if (target[i] == '%' && i + 2 < target.size() && hex_digit(target[i + 1]) >= 0 && hex_digit(target[i + 2]) >= 0) {
      decoded += static_cast<char>(hex_digit(target[i + 1]) * 16 + hex_digit(target[i + 2]));
      i += 2;
    } else {
      decoded += target[i];
    }
  }
  // A leading "/" makes the target relative to the package root; otherwise it is joined to the
  // source folder.
  const std::string joined = decoded.rfind('/', 0) == 0 ? decoded.substr(1) : folder_of(source_part) + decoded;
  std::vector<std::string> segments;
  std::size_t start = 0;
  for (;;) {
    const auto slash = joined.find('/', start);
    const std::string segment = joined.substr(start, slash == std::string::npos ? slash : slash - start);
    // ".." above the root is dropped rather than failing, so "a/../../b" gives "b". Empty and "."
    // segments vanish, which collapses "//".
    if (segment == "..") {
      if (!segments.empty()) segments.pop_back();
    } else if (!segment.empty() && segment != ".") {
      segments.push_back(segment);
    }
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  std::string part;
  for (const auto& segment : segments) part += (part.empty() ? "" : "/") + segment;
  return part;
}

Relationships::Relationships(const Package& package, const std::string& source_part)
    : source_part_(source_part), rels_part_(source_part.empty() ? "_rels/.rels" : rels_part_for(source_part)) {
  // Without a .rels part, an empty Relationships element is built in memory for add() to append
  // to. Nothing is written until add is called.
  if (!package.find(rels_part_)) {
    document_.append_child("Relationships")
        .append_attribute("xmlns")
        .set_value("http://schemas.openxmlformats.org/package/2006/relationships");
    return;
  }
  load_part(document_, package, rels_part_);
  for (auto node : document_.document_element().children()) {
    if (node.type() != pugi::node_element || local_name(node) != "Relationship") continue;
    // External targets get an empty target, which of_kind and with_id both skip.
    const bool external = std::string_view(node.attribute("TargetMode").value()) == "External";
    relationships_.push_back({node.attribute("Id").value(), node.attribute("Type").value(),
                              external ? std::string() : resolve_target(source_part_, node.attribute("Target").value())});
  }
}

const Relationships::Relationship* Relationships::of_kind(std::string_view kind) const {
  // The slash in front means only a whole final segment of the type matches `kind`.
  const std::string suffix = "/" + std::string(kind);
  for (const auto& r : relationships_)
    if (r.type.size() >= suffix.size() && r.type.compare(r.type.size() - suffix.size(), suffix.size(), suffix) == 0 &&
        !r.target.empty())
      return &r;
  return nullptr;
}

const Relationships::Relationship* Relationships::with_id(std::string_view id) const {
  for (const auto& r : relationships_)
    if (r.id == id && !r.target.empty()) return &r;
  return nullptr;
}

std::string Relationships::add(Package& package, const std::string& type, const std::string& target_part) {
  std::string id;
  // Starts at the count plus one and steps past ids in use. With rId1 and rId3 present, it tries
  // rId3, then takes rId4.
  for (int n = static_cast<int>(relationships_.size()) + 1;; ++n) {
    id = "rId" + std::to_string(n);
    bool taken = false;
    for (const auto& r : relationships_) taken = taken || r.id == id;
    if (!taken) break;
  }
  auto node = document_.document_element().append_child("Relationship");
  node.append_attribute("Id").set_value(id.c_str());
  node.append_attribute("Type").set_value(type.c_str());
  // The stored Target is relative to the source folder, while the in-memory list keeps the
  // resolved part name.
  node.append_attribute("Target").set_value(relative_target(source_part_, target_part).c_str());
  relationships_.push_back({id, type, target_part});
  package.write(rels_part_, xml_text(document_));
  return id;
}

void add_content_type(Package& package, const std::string& part, std::string_view content_type) {
  pugi::xml_document types;
  // [Content_Types].xml is loaded afresh on each call, so successive calls build on each other's
  // writes.
  load_part(types, package, "[Content_Types].xml");
  auto override = types.document_element().append_child("Override");
  override.append_attribute("PartName").set_value(("/" + part).c_str());
  override.append_attribute("ContentType").set_value(std::string(content_type).c_str());
  package.write("[Content_Types].xml", xml_text(types));
}

std::string main_part(const Package& package, const std::string& usual_name) {
  const auto missing = [&] {
    return ToolError("'" + package.path() + "' is damaged: its main part '" + usual_name + "' is missing");
  };
  // A missing package .rels and a missing officeDocument target both give the same message naming
  // usual_name.
  if (!package.find("_rels/.rels")) throw missing();
  const Relationships relationships(package, "");
  const auto* office = relationships.of_kind("officeDocument");
  if (!office || !package.find(office->target)) throw missing();
  // Returns the name as stored in the package, which may differ in case from the relationship
  // target.
  return *package.find(office->target);
}

}  // namespace officecli
