#pragma once

// Markdown as the elements the Word export adds one by one: each top-level
// block of the document (a heading, a paragraph, a whole list, a table, a
// quote, a code block, ...) becomes one "blocks" add of the tool, holding
// the Word paragraphs and tables it is made of as JSON (the tool's README
// describes the form): heading styles, list numbering, formatted runs and
// links, images, formulas.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace inkpress::office {

struct DocElement {
  std::string parent = "/body";
  std::string type = "paragraph";
  std::vector<std::string> props;  // KEY=VALUE

  bool operator==(const DocElement&) const = default;
};

struct WordOptions {
  // A table of contents over the headings of levels 1 to 3 opens the document.
  bool table_of_contents = false;
  // Relative image paths are found from here (the document's folder).
  std::filesystem::path image_folder;
};

// Never fails: any text is Markdown. Raw HTML blocks are left out, as a
// word processor cannot show them.
std::vector<DocElement> markdown_to_elements(std::string_view markdown, const WordOptions& options = {});

}  // namespace inkpress::office
