#pragma once

// A Markdown document laid out as slides: every block of it on a slide, one
// below another by their measured heights, never over each other. A block
// that does not fit where it would start goes on with the rest of the slide's
// blocks on a new slide of the same title, marked "(续)"; lists, quotes and
// code are split between items or lines, tables between rows (the header
// row repeated).

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace inkpress::office {

// One shape as the tool draws it, and where it stands.
struct ShapeSpec {
  std::string type;                // "shape", "table" or "picture"
  std::vector<std::string> props;  // KEY=VALUE as the tool takes them
  std::string what;                // what it is called in log lines and errors: "paragraph", "bullet list", ...
  std::string announcement;        // the log line announcing it ("TABLE (2 cols × 3 rows)"); none for paragraphs
  std::size_t lines = 0;           // paragraphs, lines or rows it holds
  double top_cm = 0;
  double height_cm = 0;

  bool operator==(const ShapeSpec&) const = default;
};

struct SlideSpec {
  std::string title;       // never empty
  bool is_title_slide = false;
  std::string title_size;  // "24pt" when the layout's own size would not fit the title; empty otherwise
  std::vector<ShapeSpec> shapes;

  bool operator==(const SlideSpec&) const = default;
};

// Where content may stand on a 4:3 slide (25.4 × 19.05 cm), under the title.
inline constexpr double kContentTopCm = 3.5;
inline constexpr double kContentBottomCm = 18.4;

// A level-1 heading opens a title slide (the paragraphs right after it, as
// far as they fit, are its subtitle), "##" and "###" a content slide, a rule
// continues on a new slide; text before any heading opens a content slide
// titled by its first line. A text with no slide at all gives one title
// slide. Pictures are read from `image_folder` when their path is relative.
std::vector<SlideSpec> plan_slides(std::string_view markdown, const std::filesystem::path& image_folder);

// A table cell as the tool's table data holds it: quoted when it holds a
// comma, a semicolon or a double quote.
std::string csv_cell(std::string_view cell);

// A number in the shortest decimal form that reads back as the same double.
std::string shortest_decimal(double value);

// Lines as one shape text: backslash-n between lines, and every backslash of
// the lines doubled so that none is read as a line break.
std::string shape_text(const std::vector<std::string>& lines);

}  // namespace inkpress::office
