#pragma once

// Markdown cut into slides, and a content slide's body cut into blocks, each
// drawn as one shape or table.

#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace inkpress::office {

struct SlideSpec {
  std::string title;  // never empty
  std::vector<std::string> body_lines;  // trimmed, none empty
  bool is_title_slide = false;

  bool operator==(const SlideSpec&) const = default;
};

// A level-1 heading opens a title slide, "##" and "###" a content slide, a
// "---" line closes the slide; text before any heading opens a content slide
// titled by its first line. A text with no slide at all gives one title slide.
std::vector<SlideSpec> parse_slides(std::string_view markdown);

struct Paragraph {
  std::string text;
  bool operator==(const Paragraph&) const = default;
};
struct BulletList {
  std::vector<std::string> items;  // markers removed
  bool operator==(const BulletList&) const = default;
};
struct Table {
  std::vector<std::string> header;
  std::vector<std::vector<std::string>> rows;  // each as long as the header
  bool operator==(const Table&) const = default;
};
struct CodeBlock {
  std::vector<std::string> lines;
  bool operator==(const CodeBlock&) const = default;
};
using SlideBlock = std::variant<Paragraph, BulletList, Table, CodeBlock>;

std::vector<SlideBlock> parse_blocks(const std::vector<std::string>& body_lines);

// "- ", "* ", "+ " or digits and ". ".
bool is_list_item(std::string_view line);
std::string strip_list_marker(std::string_view line);

// A table cell as the tool's table data holds it: quoted when it holds a
// comma, a semicolon or a double quote.
std::string csv_cell(std::string_view cell);

// A number in the shortest decimal form that reads back as the same double.
std::string shortest_decimal(double value);

// Lines as one shape text: backslash-n between lines, and every backslash of
// the lines doubled so that none is read as a line break.
std::string shape_text(const std::vector<std::string>& lines);

// What a block is drawn as: "shape" or "table", with its properties.
struct ShapeSpec {
  std::string type;
  std::vector<std::string> props;
};
ShapeSpec block_shape(const SlideBlock& block);
// The centred subtitle of a title slide: its first three body lines at most.
ShapeSpec subtitle_shape(const std::vector<std::string>& body_lines);

}  // namespace inkpress::office
