#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include <pugixml.hpp>

namespace officecli {

class Package;
struct Picture;

// The parts besides the main one that Word content refers to: the main
// part's relationships (hyperlinks, images), its numbering and its
// settings. Each is read when first needed and written back by `save`, so
// an add of plain paragraphs leaves them untouched.
class WordParts {
 public:
  WordParts(Package& package, std::string main_part);

  // The relationship id of an external hyperlink to `url`.
  std::string hyperlink(const std::string& url);

  // The relationship id of a new media part holding the picture.
  std::string image(const Picture& picture);
  // A drawing id no other drawing of the document has.
  int drawing_id() const { return drawing_id_; }

  // The numbering instance of bullet lists, shared by all of them.
  int bullet_list();
  // A new numbering instance of numbered lists, counting level `level` from `start`.
  int numbered_list(int level, int start);

  // Asks a word processor to update the fields (the table of contents) when it opens the document.
  void update_fields_on_open();

  void save();

 private:
  pugi::xml_document& relationships();
  pugi::xml_document& numbering();
  std::string add_relationship(std::string_view type, const std::string& target, bool external);
  void ensure_abstract(int id, bool bullet);

  Package& package_;
  std::string main_part_;
  std::string rels_part_;
  std::optional<pugi::xml_document> relationships_;
  std::optional<pugi::xml_document> numbering_;
  std::string numbering_part_;
  std::map<std::string, std::string> links_;
  int drawing_id_ = 0;
  bool relationships_changed_ = false;
  bool numbering_changed_ = false;
};

}  // namespace officecli
