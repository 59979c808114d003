#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include <pugixml.hpp>

namespace officecli {

class Package;

// Parses a part of `package`. Refuses a part that declares a document type
// (Office parts never do, and it is where external entities would come from)
// and one whose elements nest deeper than any document does. References to
// the NUL character are dropped, with a note on standard error: parsed, one
// would cut off the rest of its text.
void load_part(pugi::xml_document& document, const Package& package, const std::string& part);

// Parses XML bytes; `where` names them in error messages.
void load_xml(pugi::xml_document& document, std::string_view bytes, const std::string& where);

// The document as UTF-8 text, byte for byte as parsed apart from the changes.
// `expected_size` (the size it was read at) spares growing the text step by step.
std::string xml_text(const pugi::xml_document& document, std::size_t expected_size = 0);

// One element and what it holds as UTF-8 text, as it would appear in its document.
std::string xml_text(const pugi::xml_node& node);

// A name without its namespace prefix: readers match on these, since other
// programs choose other prefixes. Empty for anything but an element.
std::string_view local_name(const pugi::xml_node& node);
std::string_view local_name(const pugi::xml_attribute& attribute);

// The first child element with this local name (null when there is none).
pugi::xml_node child(const pugi::xml_node& node, std::string_view local);

// The value of the attribute with this local name, whatever its prefix.
std::string_view attribute(const pugi::xml_node& node, std::string_view local);

// The relationship id an element refers to (its prefixed "id" attribute,
// as in r:id), which slide lists keep beside an unprefixed "id" of their own.
std::string_view relationship_id(const pugi::xml_node& node);

// The prefix (with its colon, or empty for the default namespace) under which
// the root element declares one of `uris`; new elements are written with it.
std::string namespace_prefix(const pugi::xml_node& root, std::initializer_list<std::string_view> uris);

}  // namespace officecli
