#include "word_body_end.hpp"

namespace officecli {
namespace {

// "<" or "</", the prefix and the name, built piece by piece.
std::string tag(std::string_view opening, std::string_view prefix, std::string_view name) {
  std::string text(opening);
  text.append(prefix).append(name);
  return text;
}

// True when `xml` is exactly one element, its tags balanced. Comments,
// processing instructions and the like never appear in section properties
// this tool writes; a text with them is not taken.
bool is_one_element(std::string_view xml) {
  int depth = 0;
  for (std::size_t at = 0; at < xml.size();) {
    if (xml[at] != '<') {
      if (depth == 0) return false;
      ++at;
      continue;
    }
    if (at + 1 >= xml.size() || xml[at + 1] == '!' || xml[at + 1] == '?') return false;
    const bool closing = xml[at + 1] == '/';
    // The tag ends at the first '>' outside quotes ('>' may stand in a value).
    std::size_t end = at + 1;
    for (char quote = 0; end < xml.size() && (quote || xml[end] != '>'); ++end) {
      if (quote && xml[end] == quote) quote = 0;
      else if (!quote && (xml[end] == '"' || xml[end] == '\'')) quote = xml[end];
    }
    if (end == xml.size()) return false;
    if (closing) --depth;
    else if (xml[end - 1] != '/') ++depth;
    if (depth < 0) return false;
    at = end + 1;
    if (depth == 0) return at == xml.size();
  }
  return false;
}

bool is_name_end(char c) { return c == '>' || c == '/' || c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

}  // namespace

std::optional<BodyEnd> find_body_end(std::string_view text) {
  constexpr std::string_view kDocumentEnd = "document>";
  if (!text.ends_with(kDocumentEnd)) return std::nullopt;
  const std::size_t document_close = text.rfind("</", text.size() - kDocumentEnd.size());
  if (document_close == std::string_view::npos) return std::nullopt;
  const std::string_view prefix =
      text.substr(document_close + 2, text.size() - kDocumentEnd.size() - document_close - 2);
  if (!prefix.empty() && (prefix.back() != ':' || prefix.find_first_of("<>/:= \t\r\n\"'") != prefix.size() - 1))
    return std::nullopt;

  const std::string body_close = tag("</", prefix, "body>");
  if (!text.substr(0, document_close).ends_with(body_close)) return std::nullopt;
  const std::size_t section_end = document_close - body_close.size();

  // The last section opening tag (not a longer name such as sectPrChange).
  const std::string section_open = tag("<", prefix, "sectPr");
  std::size_t start = section_end;
  do {
    start = start == 0 ? std::string_view::npos : text.rfind(section_open, start - 1);
  } while (start != std::string_view::npos &&
           (start + section_open.size() >= section_end || !is_name_end(text[start + section_open.size()])));
  if (start == std::string_view::npos) return std::nullopt;

  // It must be one whole element (not one nested in a section change).
  if (!is_one_element(text.substr(start, section_end - start))) return std::nullopt;
  return BodyEnd{start, std::string(prefix)};
}

}  // namespace officecli
