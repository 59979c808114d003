#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <pugixml.hpp>

namespace officecli {

class Package;

// The relationships of one part (its .rels part), read when present.
class Relationships {
 public:
  Relationships(const Package& package, const std::string& source_part);

  struct Relationship {
    std::string id;
    std::string type;
    std::string target;  // resolved to a part name; empty for external targets
  };
  const std::vector<Relationship>& all() const { return relationships_; }
  // The first relationship whose type ends with "/" + `kind` ("styles", "slide").
  const Relationship* of_kind(std::string_view kind) const;
  const Relationship* with_id(std::string_view id) const;

  // Adds a relationship of the full type `type` to the part `target_part`; returns its id.
  std::string add(Package& package, const std::string& type, const std::string& target_part);

 private:
  std::string source_part_;
  std::string rels_part_;
  pugi::xml_document document_;
  std::vector<Relationship> relationships_;
};

// The part a relationship target names, relative to the part it comes from
// ("../media/a.png" from "word/document.xml" is "media/a.png" under "word").
std::string resolve_target(const std::string& source_part, std::string_view target);

// Registers the content type of a new part.
void add_content_type(Package& package, const std::string& part, std::string_view content_type);

// The document's main part, from the package relationships; fails with a
// message naming `usual_name` when it is missing.
std::string main_part(const Package& package, const std::string& usual_name);

inline constexpr std::string_view kRelationshipBase =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";

}  // namespace officecli
