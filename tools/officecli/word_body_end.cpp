#include "word_body_end.hpp"

namespace officecli {
namespace {

// "<" or "</", the prefix and the name, built piece by piece.
std::string tag(std::string_view opening, std::string_view prefix, std::string_view name) {
  std::string text(opening);
  text.append(prefix).append(name);
  return text;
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

  // It must be one whole element: self-closed, or closed once, at its end.
  // ('<' never appears raw inside a tag, so a self-closed one holds no other.)
  const std::string_view section = text.substr(start, section_end - start);
  const std::string section_close = tag("</", prefix, "sectPr>");
  const bool self_closed = section.ends_with("/>") && section.find('<', 1) == std::string_view::npos;
  const bool closed_once = section.ends_with(section_close) && section.find(section_close) == section.size() - section_close.size();
  if (!self_closed && !closed_once) return std::nullopt;
  return BodyEnd{start, std::string(prefix)};
}

}  // namespace officecli
