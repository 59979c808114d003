#pragma once

// A Word document as the tool reads it ({"elements": [...], "headingStyles":
// bool}) written as Markdown: headings, paragraphs and list items with their
// bold, italic, struck-through, code and linked runs, numbered and nested
// lists, task items, quotes, code blocks, tables with their alignment, rules.
// Only a document without heading styles has its short lines and Chinese
// ordinals taken for titles, and never a list item, table cell, code or a
// line that ends a sentence.

#include <string>

#include "commands/office/json_markdown.hpp"

namespace inkpress::office {

std::string word_to_markdown(const ToolJson& answer);

}  // namespace inkpress::office
