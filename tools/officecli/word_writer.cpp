#include "word_writer.hpp"

#include "document_kind.hpp"
#include "measures.hpp"
#include "package.hpp"
#include "text_values.hpp"
#include "tool_error.hpp"
#include "xml_part.hpp"

namespace officecli {
namespace {

constexpr std::string_view kWordNamespaces[] = {"http://schemas.openxmlformats.org/wordprocessingml/2006/main",
                                                "http://purl.oclc.org/ooxml/wordprocessingml/main"};

// One run: lines become text pieces with breaks between them, tabs become tab marks.
void append_run_text(pugi::xml_node run, const std::string& w, const std::string& text) {
  std::string piece;
  const auto flush = [&] {
    if (piece.empty()) return;
    auto t = run.append_child((w + "t").c_str());
    if (piece.front() == ' ' || piece.back() == ' ') t.append_attribute("xml:space").set_value("preserve");
    t.text().set(piece.c_str());
    piece.clear();
  };
  for (char c : text) {
    if (c == '\n' || c == '\t') {
      flush();
      run.append_child((w + (c == '\n' ? "br" : "tab")).c_str());
    } else if (c != '\r') {
      piece += c;
    }
  }
  flush();
}

}  // namespace

void add_to_word(Package& package, const std::string& parent, const Request& request) {
  if (parent != "/body") throw ToolError("Word documents take new elements under /body, not '" + parent + "'");
  if (request.type != "paragraph") throw ToolError("Word documents take elements of type paragraph, not '" + request.type + "'");
  const Properties props(request.props, {"text", "bold", "italic"}, "a paragraph");
  const std::string text = xml_safe_text(decode_line_text(props.value_or("text", "")));
  const bool bold = props.find("bold") && boolean_value("bold", *props.find("bold"));
  const bool italic = props.find("italic") && boolean_value("italic", *props.find("italic"));

  pugi::xml_document xml;
  const std::string part = load_main_part(xml, package, Kind::word);
  const auto root = xml.document_element();
  const std::string w = namespace_prefix(root, {kWordNamespaces[0], kWordNamespaces[1]});
  auto body = child(root, "body");
  if (!body) throw ToolError("'" + package.path() + "' is damaged: its document has no body");
  // The section properties close the body; new paragraphs go before them.
  pugi::xml_node section;
  for (auto node = body.last_child(); node; node = node.previous_sibling()) {
    if (node.type() != pugi::node_element) continue;
    if (local_name(node) == "sectPr") section = node;
    break;
  }
  auto paragraph = section ? body.insert_child_before((w + "p").c_str(), section) : body.append_child((w + "p").c_str());
  if (!text.empty()) {
    auto run = paragraph.append_child((w + "r").c_str());
    if (bold || italic) {
      auto format = run.append_child((w + "rPr").c_str());
      if (bold) format.append_child((w + "b").c_str());
      if (italic) format.append_child((w + "i").c_str());
    }
    append_run_text(run, w, text);
  }
  package.write(part, xml_text(xml, package.size(part)));
}

}  // namespace officecli
