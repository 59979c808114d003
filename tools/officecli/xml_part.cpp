#include "xml_part.hpp"

#include "package.hpp"
#include "tool_error.hpp"

namespace officecli {
namespace {

struct StringWriter : pugi::xml_writer {
  std::string text;
  void write(const void* data, std::size_t size) override { text.append(static_cast<const char*>(data), size); }
};

}  // namespace

void load_xml(pugi::xml_document& document, std::string_view bytes, const std::string& where) {
  // Whitespace text is kept so that a part is written back as it was read.
  const unsigned options = pugi::parse_default | pugi::parse_ws_pcdata | pugi::parse_declaration | pugi::parse_doctype;
  const pugi::xml_parse_result result = document.load_buffer(bytes.data(), bytes.size(), options);
  if (!result)
    throw ToolError(where + " is not well-formed XML: " + result.description() + " at byte " +
                    std::to_string(result.offset));
  for (const auto& node : document.children())
    if (node.type() == pugi::node_doctype)
      throw ToolError(where + " declares a document type, which Office files never do; it is refused");
  if (!document.document_element()) throw ToolError(where + " holds no XML element");
}

void load_part(pugi::xml_document& document, const Package& package, const std::string& part) {
  load_xml(document, package.read(part), "part '" + part + "' of '" + package.path() + "'");
}

std::string xml_text(const pugi::xml_document& document, std::size_t expected_size) {
  // A part read in another encoding is written as UTF-8; its declaration must say so.
  for (auto node : document.children())
    if (node.type() == pugi::node_declaration && node.attribute("encoding"))
      node.attribute("encoding").set_value("UTF-8");
  StringWriter writer;
  writer.text.reserve(expected_size + expected_size / 8 + 4096);
  document.save(writer, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
  return std::move(writer.text);
}

std::string xml_text(const pugi::xml_node& node) {
  StringWriter writer;
  node.print(writer, "", pugi::format_raw, pugi::encoding_utf8);
  return std::move(writer.text);
}

std::string_view local_name(const pugi::xml_node& node) {
  const std::string_view name = node.name();
  const auto colon = name.find(':');
  return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

std::string_view local_name(const pugi::xml_attribute& attribute) {
  const std::string_view name = attribute.name();
  const auto colon = name.find(':');
  return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

pugi::xml_node child(const pugi::xml_node& node, std::string_view local) {
  for (auto c = node.first_child(); c; c = c.next_sibling())
    if (c.type() == pugi::node_element && local_name(c) == local) return c;
  return {};
}

std::string_view attribute(const pugi::xml_node& node, std::string_view local) {
  for (auto a = node.first_attribute(); a; a = a.next_attribute())
    if (local_name(a) == local) return a.value();
  return {};
}

std::string_view relationship_id(const pugi::xml_node& node) {
  for (auto a = node.first_attribute(); a; a = a.next_attribute())
    if (std::string_view(a.name()).find(':') != std::string_view::npos && local_name(a) == "id") return a.value();
  return {};
}

std::string namespace_prefix(const pugi::xml_node& root, std::initializer_list<std::string_view> uris) {
  for (auto a = root.first_attribute(); a; a = a.next_attribute()) {
    const std::string_view name = a.name();
    bool wanted = false;
    for (auto uri : uris) wanted = wanted || uri == a.value();
    if (!wanted) continue;
    if (name == "xmlns") return "";
    if (name.substr(0, 6) == "xmlns:") return std::string(name.substr(6)) + ":";
  }
  throw ToolError(std::string("element '") + root.name() + "' does not declare the namespace of its kind");
}

}  // namespace officecli
