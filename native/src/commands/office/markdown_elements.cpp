#include "commands/office/markdown_elements.hpp"

#include <array>

#include "commands/office/markdown_lines.hpp"
#include "commands/office/office_log.hpp"
#include "lib/utf8.hpp"

namespace inkpress::office {
namespace {

bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }

DocElement paragraph(std::vector<std::string> props) { return DocElement{"/body", "paragraph", std::move(props)}; }

std::string text_prop(std::string_view text) { return "text=" + escape_line_text(text); }

void classify(std::string_view line, std::vector<DocElement>& elements) {
  // Deeper prefixes first, so "###" is not taken for "##"; only the top level
  // needs a space after it ("#tag" is text, "##tag" a heading).
  static constexpr std::array<std::string_view, 6> kHeadings{"######", "#####", "####", "###", "##", "# "};
  for (const auto prefix : kHeadings) {
    if (line.starts_with(prefix)) {
      elements.push_back(paragraph({text_prop(trim_white_space(line.substr(prefix.size()))), "bold=true"}));
      elements.push_back(paragraph({"text= "}));
      return;
    }
  }
  if (line.size() > 1 && (line.starts_with("- ") || line.starts_with("* "))) {
    elements.push_back(paragraph({"text=• " + escape_line_text(line.substr(2))}));
    return;
  }
  if (line.size() >= 3 && is_ascii_digit(line[0]) && line[1] == '.' && line[2] == ' ') {
    elements.push_back(paragraph({text_prop(line.substr(3))}));
    return;
  }
  if (line.starts_with("```")) return;
  if (line.starts_with("> ")) {
    elements.push_back(paragraph({"text=| " + escape_line_text(line.substr(2)), "italic=true"}));
    return;
  }
  elements.push_back(paragraph({text_prop(line)}));
}

}  // namespace

std::vector<DocElement> markdown_to_elements(std::string_view markdown) {
  const auto lines = split_lines(markdown);
  OfficeLog("markdown_to_elements")("input length: " + std::to_string(markdown.size()) + " chars, " +
                                    std::to_string(lines.size()) + " lines");
  std::vector<DocElement> elements;
  for (const auto line : lines) {
    const auto trimmed = trim_white_space(line);
    if (!trimmed.empty()) classify(trimmed, elements);
  }
  return elements;
}

}  // namespace inkpress::office
