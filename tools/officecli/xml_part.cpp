#include "xml_part.hpp"

#include <cstdio>

#include "package.hpp"
#include "tool_error.hpp"

namespace officecli {
namespace {

// The readers walk elements by recursion; a part nested deeper than any
// real document would exhaust the stack instead.
constexpr int kDeepestNesting = 512;

struct StringWriter : pugi::xml_writer {
  std::string text;
  void write(const void* data, std::size_t size) override { text.append(static_cast<const char*>(data), size); }
};

// A text in UTF-16 or UTF-32 (a zero byte among its first two, or a byte
// order mark of those) spells references in other bytes; they are left alone.
bool is_byte_text(std::string_view bytes) {
  if (bytes.size() < 2) return true;
  const auto b0 = static_cast<unsigned char>(bytes[0]), b1 = static_cast<unsigned char>(bytes[1]);
  return b0 != 0 && b1 != 0 && !(b0 == 0xFE && b1 == 0xFF) && !(b0 == 0xFF && b1 == 0xFE);
}

// The length of a character reference to U+0000 at `at` ("&#0;", "&#x00;",
// ...), or 0 when there is none.
std::size_t null_reference_length(std::string_view bytes, std::size_t at) {
  std::size_t end = at + 2;
  const bool hex = end < bytes.size() && (bytes[end] == 'x' || bytes[end] == 'X');
  if (hex) ++end;
  const std::size_t digits = end;
  while (end < bytes.size() && bytes[end] == '0') ++end;
  if (end == digits || end >= bytes.size() || bytes[end] != ';') return 0;
  return end + 1 - at;
}

// A parsed text ends at its first NUL character, so a reference to one would
// cut off whatever follows it in its text or attribute. The references are
// dropped and the rest kept; `dropped` counts them.
std::string_view without_null_references(std::string_view bytes, std::string& kept, std::size_t& dropped) {
  dropped = 0;
  if (!is_byte_text(bytes)) return bytes;
  std::size_t copied = 0;
  for (std::size_t at = bytes.find("&#"); at != std::string_view::npos; at = bytes.find("&#", at + 2)) {
    const std::size_t length = null_reference_length(bytes, at);
    if (length == 0) continue;
    if (dropped++ == 0) kept.reserve(bytes.size());
    kept.append(bytes.substr(copied, at - copied));
    copied = at + length;
  }
  if (dropped == 0) return bytes;
  kept.append(bytes.substr(copied));
  return kept;
}

// Walks the tree without recursion and refuses it when elements nest deeper
// than kDeepestNesting.
void check_nesting(const pugi::xml_document& document, const std::string& where) {
  int depth = 0;
  pugi::xml_node node = document.first_child();
  while (node) {
    if (node.first_child()) {
      node = node.first_child();
      if (++depth > kDeepestNesting)
        throw ToolError(where + ": document too deeply nested (more than " + std::to_string(kDeepestNesting) +
                        " levels of elements)");
      continue;
    }
    while (node && !node.next_sibling()) {
      node = node.parent();
      --depth;
      if (node == document) return;
    }
    if (node) node = node.next_sibling();
  }
}

}  // namespace

void load_xml(pugi::xml_document& document, std::string_view bytes, const std::string& where) {
  // Whitespace text, comments and processing instructions are kept so that
  // a part is written back as it was read, another producer's notes included.
  const unsigned options = pugi::parse_default | pugi::parse_ws_pcdata | pugi::parse_declaration | pugi::parse_doctype |
                           pugi::parse_comments | pugi::parse_pi;
  std::string kept;
  std::size_t dropped = 0;
  const std::string_view text = without_null_references(bytes, kept, dropped);
  if (dropped > 0)
    std::fprintf(stderr, "%s: dropped %zu NUL character reference%s (&#0;), keeping the text after %s\n", where.c_str(),
                 dropped, dropped == 1 ? "" : "s", dropped == 1 ? "it" : "them");
  const pugi::xml_parse_result result = document.load_buffer(text.data(), text.size(), options);
  if (!result)
    throw ToolError(where + " is not well-formed XML: " + result.description() + " at byte " +
                    std::to_string(result.offset));
  for (const auto& node : document.children())
    if (node.type() == pugi::node_doctype)
      throw ToolError(where + " declares a document type, which Office files never do; it is refused");
  if (!document.document_element()) throw ToolError(where + " holds no XML element");
  check_nesting(document, where);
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
  // Processing instructions have names too; no reader may take one for an element.
  if (node.type() != pugi::node_element) return {};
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
