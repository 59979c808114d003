#pragma once

#include <string>

#include <pugixml.hpp>

namespace officecli {

class Package;

enum class Kind { word, workbook, slides };

// The kind of document a file name asks for, from its extension.
Kind kind_of(const std::string& path);

// Reads the main part of a document of `kind` into `xml` and returns its
// name. Fails when the part is missing or holds another kind of document.
std::string load_main_part(pugi::xml_document& xml, const Package& package, Kind kind);

}  // namespace officecli
