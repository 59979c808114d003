/*
 * Maintains the package parts that content added to a Word main part depends on: the main part's
 * relationships, its numbering part, media images, content types and settings. The relationships
 * and numbering documents are loaded or created lazily on first use and changed in memory. They
 * are written back only by save, so save has to run after the other calls. Images, content types
 * and settings are written to the package at once. Bullet lists share one numbering instance, and
 * each numbered list gets a new one; both use abstract definitions with high ids.
 */
#include "word_parts.hpp"

#include <algorithm>
#include <cstdlib>

#include "opc.hpp"
#include "package.hpp"
#include "text_values.hpp"
#include "word_images.hpp"
#include "xml_part.hpp"

namespace officecli {
namespace {

constexpr const char* kWordMain = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
constexpr const char* kRelationshipsNamespace = "http://schemas.openxmlformats.org/package/2006/relationships";
constexpr const char* kNumberingType = "application/vnd.openxmlformats-officedocument.wordprocessingml.numbering+xml";
constexpr const char* kSettingsType = "application/vnd.openxmlformats-officedocument.wordprocessingml.settings+xml";
// Our list definitions, numbered high so that they stay clear of those of
// a document another program wrote.
constexpr int kBulletAbstract = 9001;
constexpr int kNumberAbstract = 9002;
// A numbering instance id (numId). That is a separate id space from abstractNumId, so sharing the
// value with kBulletAbstract does not clash.
constexpr int kBulletList = 9001;

// The folder of a part name with its slash, or empty at the package root: "word/document.xml"
// gives "word/".
std::string folder_of(const std::string& part) {
  const auto slash = part.rfind('/');
  return slash == std::string::npos ? std::string() : part.substr(0, slash + 1);
}

// Read with atoi, so a value that does not start with a number reads as 0.
int number_attribute(const pugi::xml_node& node, std::string_view name) {
  return std::atoi(std::string(attribute(node, name)).c_str());
}

// The nine levels of a list: bullets cycle through three marks, numbers
// through 1. a. i.; each level is indented a further half inch.
std::string abstract_xml(int id, bool bullet) {
  static constexpr const char* kMarks[] = {"\xE2\x80\xA2", "\xE2\x97\xA6", "\xE2\x96\xAA"};
  static constexpr const char* kFormats[] = {"decimal", "lowerLetter", "lowerRoman"};
  std::string xml = "<w:abstractNum w:abstractNumId=\"" + std::to_string(id) + "\"><w:multiLevelType w:val=\"hybridMultilevel\"/>";
  // Indents are in twentieths of a point, so 720 per level is half an inch: level 0 starts at 720
  // and level 2 at 2160, each with a 360 hanging indent for the mark. The level text "%n." shows
  // only the level's own number, e.g. "%3." at level 2.
  for (int level = 0; level < 9; ++level) {
    const std::string l = std::to_string(level);
    xml += "<w:lvl w:ilvl=\"" + l + "\"><w:start w:val=\"1\"/><w:numFmt w:val=\"" +
           (bullet ? std::string("bullet") : kFormats[level % 3]) + "\"/><w:lvlText w:val=\"" +
           (bullet ? std::string(kMarks[level % 3]) : "%" + std::to_string(level + 1) + ".") +
           "\"/><w:lvlJc w:val=\"left\"/><w:pPr><w:ind w:left=\"" + std::to_string(720 * (level + 1)) +
           "\" w:hanging=\"360\"/></w:pPr></w:lvl>";
  }
  return xml + "</w:abstractNum>";
}

// Parses the markup in a scratch document and copies its top-level nodes into parent, placing them
// before `before` when that is set and at the end otherwise.
void append_fragment(pugi::xml_node parent, pugi::xml_node before, const std::string& xml) {
  pugi::xml_document scratch;
  scratch.load_buffer(xml.data(), xml.size());
  for (auto node : scratch.children()) {
    if (before)
      parent.insert_copy_before(node, before);
    else
      parent.append_copy(node);
  }
}

// Whether the content types already map this extension, compared without regard to case.
bool has_default_extension(const pugi::xml_document& types, const std::string& extension) {
  for (auto node : types.document_element().children())
    if (local_name(node) == "Default" && equal_ignoring_case(node.attribute("Extension").value(), extension)) return true;
  return false;
}

}  // namespace

WordParts::WordParts(Package& package, std::string main_part)
    : package_(package), main_part_(std::move(main_part)) {
  // A part's relationships live in a _rels folder beside it: "word/document.xml" gives
  // "word/_rels/document.xml.rels".
  rels_part_ = folder_of(main_part_) + "_rels/" + main_part_.substr(folder_of(main_part_).size()) + ".rels";
}

// Loaded once and cached. A part without relationships gets an empty Relationships root, which
// save writes only after something has been added.
pugi::xml_document& WordParts::relationships() {
  if (relationships_) return *relationships_;
  relationships_.emplace();
  if (package_.find(rels_part_))
    load_part(*relationships_, package_, rels_part_);
  else
    relationships_->append_child("Relationships").append_attribute("xmlns").set_value(kRelationshipsNamespace);
  return *relationships_;
}

// The new id is one past the highest "rIdN" present, so rId7 gives rId8; ids of other forms are
// skipped. Marks the relationships for save.
std::string WordParts::add_relationship(std::string_view type, const std::string& target, bool external) {
  auto root = relationships().document_element();
  int highest = 0;
  for (auto node : root.children()) {
    const std::string_view id = node.attribute("Id").value();
    if (id.starts_with("rId")) highest = std::max(highest, std::atoi(std::string(id.substr(3)).c_str()));
  }
  const std::string id = "rId" + std::to_string(highest + 1);
  auto node = root.append_child("Relationship");
  node.append_attribute("Id").set_value(id.c_str());
  node.append_attribute("Type").set_value((std::string(kRelationshipBase) + std::string(type)).c_str());
  node.append_attribute("Target").set_value(target.c_str());
  if (external) node.append_attribute("TargetMode").set_value("External");
  relationships_changed_ = true;
  return id;
}

std::string WordParts::hyperlink(const std::string& url) {
  // Addresses are cached per WordParts object, so repeated links share one id.
  if (auto known = links_.find(url); known != links_.end()) return known->second;
  // A link to the same address in an earlier add keeps its relationship.
  for (auto node : relationships().document_element().children())
    if (std::string_view(node.attribute("TargetMode").value()) == "External" &&
        std::string_view(node.attribute("Type").value()).ends_with("/hyperlink") && url == node.attribute("Target").value())
      return links_[url] = node.attribute("Id").value();
  return links_[url] = add_relationship("hyperlink", url, true);
}

// Picks the first free number for this extension: with image1.png and image2.png present, it uses
// image3.png, and other extensions are numbered on their own. The bytes and any new Default
// content type are written at once; the relationship waits for save.
std::string WordParts::image(const Picture& picture) {
  const std::string media = folder_of(main_part_) + "media/";
  int n = 1;
  while (package_.find(media + "image" + std::to_string(n) + "." + picture.extension)) ++n;
  const std::string name = "image" + std::to_string(n) + "." + picture.extension;
  package_.write(media + name, picture.bytes);
  drawing_id_ = n;

  pugi::xml_document types;
  load_part(types, package_, "[Content_Types].xml");
  if (!has_default_extension(types, picture.extension)) {
    auto entry = types.document_element().prepend_child("Default");
    entry.append_attribute("Extension").set_value(picture.extension.c_str());
    entry.append_attribute("ContentType").set_value(picture.content_type.c_str());
    package_.write("[Content_Types].xml", xml_text(types));
  }
  return add_relationship("image", "media/" + name, false);
}

// Finds the numbering part through the main part's relationships. If none is listed or the part is
// missing, it creates numbering.xml beside the main part, relates it, registers its content type
// and marks it for save.
pugi::xml_document& WordParts::numbering() {
  if (numbering_) return *numbering_;
  numbering_.emplace();
  for (auto node : relationships().document_element().children())
    if (std::string_view(node.attribute("Type").value()).ends_with("/numbering"))
      numbering_part_ = resolve_target(main_part_, node.attribute("Target").value());
  if (!numbering_part_.empty() && package_.find(numbering_part_)) {
    load_part(*numbering_, package_, numbering_part_);
    return *numbering_;
  }
  numbering_part_ = folder_of(main_part_) + "numbering.xml";
  numbering_->append_child("w:numbering").append_attribute("xmlns:w").set_value(kWordMain);
  add_relationship("numbering", "numbering.xml", false);
  add_content_type(package_, numbering_part_, kNumberingType);
  numbering_changed_ = true;
  return *numbering_;
}

void WordParts::ensure_abstract(int id, bool bullet) {
  auto root = numbering().document_element();
  pugi::xml_node first_num;
  for (auto node : root.children()) {
    // A definition with this id that is already present is kept as it is, so editing the document
    // again adds no second copy.
    if (local_name(node) == "abstractNum" && number_attribute(node, "abstractNumId") == id) return;
    if (!first_num && local_name(node) == "num") first_num = node;
  }
  // Definitions come before the instances that refer to them.
  append_fragment(root, first_num, abstract_xml(id, bullet));
  numbering_changed_ = true;
}

// Every bullet list shares the one instance kBulletList, which is created on first use.
int WordParts::bullet_list() {
  ensure_abstract(kBulletAbstract, true);
  auto root = numbering().document_element();
  for (auto node : root.children())
    if (local_name(node) == "num" && number_attribute(node, "numId") == kBulletList) return kBulletList;
  append_fragment(root, {}, "<w:num w:numId=\"" + std::to_string(kBulletList) + "\"><w:abstractNumId w:val=\"" +
                                std::to_string(kBulletAbstract) + "\"/></w:num>");
  numbering_changed_ = true;
  return kBulletList;
}

// Each call adds a new instance, so its count runs separately from other lists. The id is one past
// the highest numId and at least kBulletList + 1, so instances 9001 and 9002 give 9003. The
// override sets where `level` starts counting.
int WordParts::numbered_list(int level, int start) {
  ensure_abstract(kNumberAbstract, false);
  auto root = numbering().document_element();
  int highest = kBulletList;
  for (auto node : root.children())
    if (local_name(node) == "num") highest = std::max(highest, number_attribute(node, "numId"));
  const int id = highest + 1;
  append_fragment(root, {}, "<w:num w:numId=\"" + std::to_string(id) + "\"><w:abstractNumId w:val=\"" +
                                std::to_string(kNumberAbstract) + "\"/><w:lvlOverride w:ilvl=\"" +
                                std::to_string(level) + "\"><w:startOverride w:val=\"" + std::to_string(start) +
                                "\"/></w:lvlOverride></w:num>");
  numbering_changed_ = true;
  return id;
}

// Sets updateFields in the settings part, creating the part, its relationship and its content type
// when they are missing. Returns early if the setting is already present. The settings part is
// written at once, while a new relationship waits for save.
void WordParts::update_fields_on_open() {
  std::string part;
  for (auto node : relationships().document_element().children())
    if (std::string_view(node.attribute("Type").value()).ends_with("/settings"))
      part = resolve_target(main_part_, node.attribute("Target").value());
  pugi::xml_document settings;
  if (!part.empty() && package_.find(part)) {
    load_part(settings, package_, part);
  } else {
    part = folder_of(main_part_) + "settings.xml";
    settings.append_child("w:settings").append_attribute("xmlns:w").set_value(kWordMain);
    add_relationship("settings", "settings.xml", false);
    add_content_type(package_, part, kSettingsType);
  }
  auto root = settings.document_element();
  for (auto node : root.children())
    if (local_name(node) == "updateFields") return;
  // Its place among the settings: before the first of those that follow it.
  static constexpr std::string_view kLater[] = {
      "hdrShapeDefaults", "footnotePr", "endnotePr", "compat", "docVars", "rsids", "mathPr", "attachedSchema",
      "themeFontLang", "clrSchemeMapping", "doNotIncludeSubdocsInStats", "doNotAutoCompressPictures", "forceUpgrade",
      "captions", "readModeInkLockDown", "smartTagType", "schemaLibrary", "shapeDefaults", "doNotEmbedSmartTags",
      "decimalSymbol", "listSeparator"};
  // Names are built and compared as w followed by a local name, so w carries its own separator.
  const std::string w = namespace_prefix(root, {kWordMain});
  const auto follows = [&](const pugi::xml_node& node) {
    if (node.type() != pugi::node_element) return false;
    // Settings of later versions, in namespaces of their own, close the list.
    if (std::string_view(node.name()) != w + std::string(local_name(node))) return true;
    return std::find(std::begin(kLater), std::end(kLater), local_name(node)) != std::end(kLater);
  };
  pugi::xml_node before;
  // With no later setting present, updateFields goes at the end.
  for (auto node = root.first_child(); node && !before; node = node.next_sibling())
    if (follows(node)) before = node;
  auto update = before ? root.insert_child_before((w + "updateFields").c_str(), before)
                       : root.append_child((w + "updateFields").c_str());
  update.append_attribute((w + "val").c_str()).set_value("true");
  package_.write(part, xml_text(settings));
}

// Writes only the parts changed since they were loaded, and leaves untouched parts alone.
void WordParts::save() {
  if (numbering_changed_) package_.write(numbering_part_, xml_text(*numbering_));
  if (relationships_changed_) package_.write(rels_part_, xml_text(*relationships_));
}

}  // namespace officecli
