/*
 * Plans a Markdown document as slides. parse_markdown_blocks gives the blocks, and parts_of turns
 * each block into Parts (text lines, table rows or a picture) with a style. Layout stacks the
 * parts down each slide from kContentTopCm to kContentBottomCm using slide_measure's estimates,
 * and opens a continuation slide when a unit no longer fits. Headings up to level 3 open slides,
 * level 1 as title slides whose following paragraphs become a subtitle while they fit, and rules
 * force a new slide. Each SlideSpec's shapes carry the tool's property strings, ready for the
 * export to send.
 */
#include "commands/office/slides.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>

#include "commands/office/image_size.hpp"
#include "commands/office/markdown_blocks.hpp"
#include "commands/office/officecli.hpp"
#include "commands/office/slide_measure.hpp"
#include "lib/utf8.hpp"
#include "platform/file_io.hpp"

namespace inkpress::office {
namespace {

// Every body shape starts 1.5 cm from the left and is kContentWidth 22.4 cm wide. Pictures
// narrower than that are centred within this span.
constexpr double kLeftCm = 1.5;
constexpr double kWidthCm = 22.4;
constexpr double kGapCm = 0.3;
constexpr double kListIndentCm = 0.79;  // the tool's indent for each list level
constexpr const char* kFont = "Microsoft YaHei";
constexpr const char* kContinued = " (续)";

// Rounds to hundredths before printing: 1.234 gives "1.23cm" and 16 gives "16cm".
std::string centimetres(double value) { return shortest_decimal(std::round(value * 100) / 100) + "cm"; }

// ------------------------------------------------------------------ blocks as parts

// One paragraph of a text shape.
struct Line {
  std::string text;
  int level = 0;
  // Lines left at "none" get no bullet or number. text_shape sends "list=" only when some line in
  // the shape is not "none".
  std::string list = "none";  // none, bullet or number
  unsigned number = 0;
};

struct TextStyle {
  TextFace face;
  std::string font = kFont;
  std::string colour = "333333";
  std::string fill;
  bool italic = false;
  std::string align;
  // Counted twice into a text part's height, once above and once below, as the part's base height.
  double inset_cm = 0.15;   // top and bottom
  double side_cm = 0.3;     // left and right
};

// A block ready to be laid out: text lines, table rows or a picture, each
// line or row a unit that may end a slide.
struct Part {
  enum class Kind { text, table, picture } kind = Kind::text;
  std::string what;
  std::string announcement;
  TextStyle style;
  std::vector<Line> lines;
  std::vector<std::vector<std::string>> rows;  // the first is the header
  std::vector<Align> align;
  std::string picture_path;
  double picture_width_cm = 0, picture_height_cm = 0;
};

// "[^1]" as a reader writes a footnote mark: "[1]".
std::string with_plain_footnote_marks(std::string text) {
  // Drops the caret only when the closing bracket comes at least one character later with no
  // space, line feed or '[' before it. So "see [^a1]" becomes "see [a1]", while "[^]" and "[^ x]"
  // stay as they are.
  for (auto at = text.find("[^"); at != std::string::npos; at = text.find("[^", at + 1)) {
    const auto close = text.find(']', at);
    if (close != std::string::npos && close > at + 2 && text.find_first_of(" \n[", at + 2) > close) text.erase(at + 1, 1);
  }
  return text;
}

std::string text_of(const Runs& runs) { return with_plain_footnote_marks(plain_text(runs)); }

bool is_footnote(const Runs& runs) {
  const std::string text = plain_text(runs);
  const auto close = text.find("]:");
  // A paragraph counts as a footnote when it starts "[^", has "]:" and has no space or line feed
  // before that point. "[^1]: text" qualifies; "[^a b]: x" does not.
  return text.starts_with("[^") && close != std::string::npos && text.find_first_of(" \n", 2) > close;
}

std::string task_mark(Task task) {
  if (task == Task::open) return "\xE2\x98\x90 ";  // ☐
  if (task == Task::done) return "\xE2\x98\x91 ";  // ☑
  return "";
}

// Every block inside a list, quote or item as lines: a nested list one level deeper.
void flatten(const Block& block, int level, std::vector<Line>& lines) {
  switch (block.kind) {
    case BlockKind::bullet_list:
    case BlockKind::ordered_list: {
      unsigned number = block.start;
      // Numbering starts at the list's start value and goes up by one for every item, task items
      // included.
      for (const auto& item : block.children) {
        // A task item shows its box instead of a bullet.
        const std::string list = item.task != Task::none            ? "none"
                                 : block.kind == BlockKind::ordered_list ? "number"
                                                                          : "bullet";
        bool first = true;
        for (const auto& inner : item.children) {
          // The item's first paragraph or heading shares the item's own line. Any other first
          // child gets a line holding just the marker, and the child is placed one level deeper.
          if (first && (inner.kind == BlockKind::paragraph || inner.kind == BlockKind::heading)) {
            lines.push_back({task_mark(item.task) + text_of(inner.runs), level, list, number});
          } else {
            if (first) lines.push_back({task_mark(item.task), level, list, number});
            flatten(inner, level + 1, lines);
          }
          first = false;
        }
        // An empty item still gets a line, so its bullet or number appears and the numbering stays
        // in step.
        if (item.children.empty()) lines.push_back({task_mark(item.task), level, list, number});
        ++number;
      }
      break;
    }
    case BlockKind::code:
    case BlockKind::math:
    case BlockKind::html: {
      std::string_view text = block.text;
      while (text.ends_with('\n')) text.remove_suffix(1);
      lines.push_back({std::string(text), level});
      break;
    }
    case BlockKind::table:
      for (const auto& row : block.rows) {
        std::string text;
        // A table nested in a list or quote becomes one line per row, with its cells joined by " |
        // ".
        for (const auto& cell : row) text += (text.empty() ? "" : " | ") + text_of(cell);
        lines.push_back({text, level});
      }
      break;
    case BlockKind::rule: break;
    case BlockKind::list_item:
    case BlockKind::quote:
      for (const auto& inner : block.children) flatten(inner, level, lines);
      break;
    default: lines.push_back({text_of(block.runs), level}); break;
  }
}

Part text_part(std::string what, std::vector<Line> lines, TextStyle style = {}) {
  Part part;
  part.what = std::move(what);
  part.lines = std::move(lines);
  part.style = std::move(style);
  return part;
}

std::vector<std::string> split_text_lines(std::string_view text) {
  while (text.ends_with('\n')) text.remove_suffix(1);
  std::vector<std::string> lines;
  for (;;) {
    const auto feed = text.find('\n');
    lines.emplace_back(text.substr(0, feed));
    if (feed == std::string_view::npos) return lines;
    text.remove_prefix(feed + 1);
  }
}

std::optional<Part> picture_part(const Run& image, const std::filesystem::path& folder) {
  // Empty sources, web addresses and data URLs are not embedded, and neither are unreadable files
  // or ones whose pixel size is unknown. Returning nullopt makes the caller fall back to a text
  // line.
  if (image.source.empty() || image.source.find("://") != std::string::npos || image.source.starts_with("data:"))
    return std::nullopt;
  std::filesystem::path path(image.source);
  if (path.is_relative()) path = folder / path;
  const auto bytes = platform::read_whole_file(path);
  if (!bytes) return std::nullopt;
  const auto size = image_pixel_size(*bytes);
  if (!size) return std::nullopt;
  Part part;
  part.kind = Part::Kind::picture;
  part.what = "picture";
  part.announcement = "IMAGE (" + image.source + ")";
  part.picture_path = path.string();
  part.lines = {{image.text}};
  // 96 pixels an inch, never wider than the content.
  const double scale = std::min(2.54 / 96, kWidthCm / size->width);
  part.picture_width_cm = size->width * scale;
  part.picture_height_cm = size->height * scale;
  return part;
}

std::vector<Part> parts_of(const Block& block, const std::filesystem::path& folder) {
  switch (block.kind) {
    case BlockKind::heading: {
      TextStyle style;
      // Only headings deeper than level 3 reach here, since plan_slides turns the others into
      // slide titles. These are drawn as an 18 pt bold paragraph.
      style.face = {18, false, true};
      return {text_part("paragraph", {{text_of(block.runs)}}, style)};
    }
    case BlockKind::paragraph: {
      if (is_footnote(block.runs)) {
        TextStyle style;
        style.face.size_pt = 11;
        style.colour = "666666";
        return {text_part("footnote", {{text_of(block.runs)}}, style)};
      }
      return {text_part("paragraph", {{text_of(block.runs)}})};
    }
    case BlockKind::bullet_list:
    case BlockKind::ordered_list: {
      std::vector<Line> lines;
      flatten(block, 0, lines);
      const bool numbered = block.kind == BlockKind::ordered_list;
      Part part = text_part(numbered ? "numbered list" : "bullet list", std::move(lines));
      part.announcement = std::string(numbered ? "NUMBERED_LIST (" : "BULLET_LIST (") +
                          std::to_string(block.children.size()) + " items)";
      return {part};
    }
    case BlockKind::table: {
      Part part;
      part.kind = Part::Kind::table;
      part.what = "table";
      for (const auto& row : block.rows) {
        std::vector<std::string> cells;
        for (const auto& cell : row) cells.push_back(text_of(cell));
        part.rows.push_back(std::move(cells));
      }
      // A table without rows yields no part at all.
      if (part.rows.empty()) return {};
      part.align = block.align;
      part.announcement = "TABLE (" + std::to_string(part.rows.front().size()) + " cols × " +
                          std::to_string(part.rows.size() - 1) + " rows)";
      return {part};
    }
    case BlockKind::quote: {
      std::vector<Line> lines;
      flatten(block, 0, lines);
      TextStyle style;
      style.colour = "555555";
      style.fill = "F2F2F2";
      style.italic = true;
      style.side_cm = 0.5;
      Part part = text_part("quote", std::move(lines), style);
      part.announcement = "QUOTE (" + std::to_string(part.lines.size()) + " paragraphs)";
      return {part};
    }
    case BlockKind::code: {
      std::vector<Line> lines;
      // Each source line is its own unit, so a long code block can be split across slides between
      // lines.
      for (auto& text : split_text_lines(block.text)) lines.push_back({std::move(text)});
      TextStyle style;
      style.face = {11, true, false};
      style.font = "Consolas";
      style.colour = "E0E0E0";
      style.fill = "2D2D2D";
      style.inset_cm = style.side_cm = 0.28;
      Part part = text_part("code block", std::move(lines), style);
      part.announcement = "CODE_BLOCK (" + std::to_string(part.lines.size()) + " lines)";
      return {part};
    }
    case BlockKind::math: {
      TextStyle style;
      style.face = {16, false, false};
      style.font = "Cambria Math";
      style.align = "center";
      Part part = text_part("formula", {{block.text}}, style);
      part.announcement = "FORMULA";
      return {part};
    }
    case BlockKind::image: {
      if (!block.runs.empty())
        if (auto picture = picture_part(block.runs.front(), folder)) return {*picture};
      // A picture that cannot be embedded still says what it shows.
      const Run image = block.runs.empty() ? Run{} : block.runs.front();
      // The fallback shows the alt text, or a fixed label when there is none, in brackets,
      // followed by the source.
      return {text_part("paragraph", {{"[" + (image.text.empty() ? std::string("图片") : image.text) + "] " + image.source}})};
    }
    case BlockKind::html: {
      const auto text = trim_white_space(block.text);
      // Blank HTML and HTML that is a single comment produce nothing.
      if (text.empty() || (text.starts_with("<!--") && text.ends_with("-->"))) return {};
      return {text_part("paragraph", {{std::string(text)}})};
    }
    default: return {};
  }
}

// ------------------------------------------------------------------ measures

double line_height_cm(const Line& line, const TextStyle& style) {
  // Each list level indents once more, and a bulleted or numbered line once more again. A bullet
  // at level 1 loses 2 × 0.79 = 1.58 cm of width.
  const double indent = kListIndentCm * (line.level + (line.list != "none" ? 1 : 0));
  const double inner = kWidthCm - 2 * style.side_cm - indent;
  return lines_height_cm(wrapped_lines(line.text, inner, style.face), style.face);
}

struct TableFace {
  double size_pt;
  double column_cm;
};

TableFace table_face(const Part& part) {
  // Columns share the width equally, for example 4 columns at 5.6 cm each. More than five columns
  // drop the font from 12 pt to 10 pt. The column count is at least 1, so an empty header row
  // cannot divide by zero.
  const std::size_t columns = std::max<std::size_t>(1, part.rows.front().size());
  return {columns > 5 ? 10.0 : 12.0, kWidthCm / static_cast<double>(columns)};
}

// Cell insets of the tool's tables: 0.25 cm at the sides, 0.13 cm above and below.
double row_height_cm(const std::vector<std::string>& row, const TableFace& face, bool header) {
  int lines = 1;
  // The row is as tall as its tallest cell. A cell's text width is the column minus the 0.25 cm
  // side insets, header cells are measured bold, and 0.3 cm is added for the insets above and
  // below.
  for (const auto& cell : row) lines = std::max(lines, wrapped_lines(cell, face.column_cm - 0.5, {face.size_pt, false, header}));
  return lines_height_cm(lines, {face.size_pt, false, header}) + 0.3;
}

// ------------------------------------------------------------------ shapes

std::string title_size(const std::string& title, bool title_slide) {
  // Tries sizes from the largest down and returns the first whose wrapped lines fit the title box.
  // A 40-character title on a content slide is 28.0 cm wide at 32 pt, so 2 lines, 3.27 cm, too
  // tall. It still takes 2 lines at 28 and 24 pt, but at 20 pt it is 17.5 cm wide, 1 line of 1.02
  // cm, so "20pt" is returned. Fitting at the first size returns an empty string. If nothing fits,
  // the smallest size is used.
  static constexpr double kTitleSizes[] = {32, 28, 24, 20, 18, 16, 14};
  static constexpr double kChapterSizes[] = {40, 36, 32, 28, 24, 20, 18, 16};
  const double width = title_slide ? 21.09 : 22.36;
  const double height = title_slide ? 3.82 : 2.28;
  const auto& sizes = title_slide ? std::vector<double>(std::begin(kChapterSizes), std::end(kChapterSizes))
                                  : std::vector<double>(std::begin(kTitleSizes), std::end(kTitleSizes));
  for (double size : sizes) {
    const TextFace face{size, false, true};
    if (lines_height_cm(wrapped_lines(title, width, face), face) <= height)
      return size == sizes.front() ? std::string() : shortest_decimal(size) + "pt";
  }
  return shortest_decimal(sizes.back()) + "pt";
}

// One value for all when they are the same, otherwise one per paragraph or column.
std::string per_paragraph(const std::vector<std::string>& values) {
  // Equal values collapse to one: bullet, bullet gives "bullet", while none, bullet gives
  // "none,bullet". An empty list gives an empty string.
  if (!values.empty() && std::all_of(values.begin(), values.end(), [&](const auto& v) { return v == values.front(); }))
    return values.front();
  std::string text;
  for (std::size_t i = 0; i < values.size(); ++i) text += (i ? "," : "") + values[i];
  return text;
}

std::string joined(const std::vector<std::string>& values) {
  std::string text;
  for (std::size_t i = 0; i < values.size(); ++i) text += (i ? "," : "") + values[i];
  return text;
}

ShapeSpec text_shape(const Part& part, std::size_t from, std::size_t to, double top, double height) {
  const TextStyle& style = part.style;
  std::vector<std::string> texts, lists, levels, numbers;
  bool any_list = false, any_level = false;
  for (std::size_t i = from; i < to; ++i) {
    const Line& line = part.lines[i];
    texts.push_back(line.text);
    lists.push_back(line.list);
    levels.push_back(std::to_string(line.level));
    // Non-number lines get an empty entry, so the numbers stay aligned with their paragraphs, as
    // in "numbers=1,,2".
    numbers.push_back(line.list == "number" ? std::to_string(line.number) : "");
    any_list = any_list || line.list != "none";
    any_level = any_level || line.level > 0;
  }
  ShapeSpec shape{"shape",
                  {"text=" + shape_text(texts), "x=" + centimetres(kLeftCm), "y=" + centimetres(top),
                   "width=" + centimetres(kWidthCm), "height=" + centimetres(height), "font=" + style.font,
                   "size=" + shortest_decimal(style.face.size_pt) + "pt", "color=" + style.colour, "valign=top",
                   "margin=" + centimetres(style.inset_cm) + "," + centimetres(style.side_cm) + "," +
                       centimetres(style.inset_cm) + "," + centimetres(style.side_cm)},
                  part.what, part.announcement, to - from, top, height};
  if (!style.fill.empty()) shape.props.push_back("fill=" + style.fill);
  if (style.face.bold) shape.props.push_back("bold=true");
  if (style.italic) shape.props.push_back("italic=true");
  if (!style.align.empty()) shape.props.push_back("align=" + style.align);
  if (any_list) {
    shape.props.push_back("list=" + per_paragraph(lists));
    if (std::find(lists.begin(), lists.end(), "number") != lists.end()) shape.props.push_back("numbers=" + joined(numbers));
  }
  if (any_level) shape.props.push_back("levels=" + per_paragraph(levels));
  return shape;
}

std::string alignment_name(Align align) {
  switch (align) {
    case Align::left: return "left";
    case Align::center: return "center";
    case Align::right: return "right";
    default: return "";
  }
}

ShapeSpec table_shape(const Part& part, std::size_t from, std::size_t to, double top) {
  const TableFace face = table_face(part);
  std::string data;
  std::vector<std::string> heights;
  double height = 0;
  const auto add_row = [&](const std::vector<std::string>& cells, bool header) {
    if (!data.empty()) data += ';';
    // Rows are separated by ';' and cells by ',', which is why csv_cell also quotes cells holding
    // a semicolon.
    for (std::size_t c = 0; c < cells.size(); ++c) data += (c ? "," : "") + csv_cell(cells[c]);
    const double row = row_height_cm(cells, face, header);
    heights.push_back(centimetres(row));
    // The height is the sum of the rounded row heights, so it equals the sum of the rowHeights
    // values sent.
    height += std::round(row * 100) / 100;
  };
  // Every piece of a split table starts with the header again. The header is counted in the
  // shape's line count (to - from + 1).
  add_row(part.rows.front(), true);
  for (std::size_t r = from; r < to; ++r) add_row(part.rows[r], false);
  ShapeSpec shape{"table",
                  {"data=" + data, "x=" + centimetres(kLeftCm), "y=" + centimetres(top), "width=" + centimetres(kWidthCm),
                   "height=" + centimetres(height), "size=" + shortest_decimal(face.size_pt) + "pt",
                   "rowHeights=" + joined(heights)},
                  part.what, part.announcement, to - from + 1, top, height};
  std::vector<std::string> aligns;
  bool any = false;
  for (std::size_t c = 0; c < part.rows.front().size(); ++c) {
    aligns.push_back(c < part.align.size() ? alignment_name(part.align[c]) : "");
    any = any || !aligns.back().empty();
  }
  if (any) shape.props.push_back("align=" + joined(aligns));
  return shape;
}

// ------------------------------------------------------------------ layout

class Layout {
 public:
  std::vector<SlideSpec> slides;

  // The title is remembered so that continuation slides can repeat it, and placement starts again
  // at the top of the content area.
  void open(const std::string& title, bool title_slide) {
    slides.push_back({title, title_slide, title_size(title, title_slide), {}});
    title_ = title;
    top_ = kContentTopCm;
  }

  // The same title on a new slide, marked as going on.
  void continue_on_new_slide() {
    const std::string title = title_ + kContinued;
    slides.push_back({title, false, title_size(title, false), {}});
    top_ = kContentTopCm;
  }

  bool has_slide() const { return !slides.empty(); }
  bool current_is_title_slide() const { return slides.back().is_title_slide; }

  // Unit heights of a part, the height it takes besides them, and how a run of its units is drawn.
  void place(const Part& part) {
    // A part is split into units (lines, body rows, or the single picture) plus a base height it
    // takes whatever its units are. Units go onto the current slide while they fit, and the rest
    // go onto continuation slides.
    std::vector<double> units;
    double base = 0;
    if (part.kind == Part::Kind::text) {
      base = 2 * part.style.inset_cm;
      for (const auto& line : part.lines) units.push_back(line_height_cm(line, part.style));
    } else if (part.kind == Part::Kind::table) {
      const TableFace face = table_face(part);
      // The header row is the base, so each slide's piece of the table pays for its own header.
      base = std::round(row_height_cm(part.rows.front(), face, true) * 100) / 100;
      for (std::size_t r = 1; r < part.rows.size(); ++r)
        units.push_back(std::round(row_height_cm(part.rows[r], face, false) * 100) / 100);
      // A header-only table gets one zero-height unit so that the header is still drawn.
      if (units.empty()) units.push_back(0);  // a table of a header alone
    } else {
      units.push_back(part.picture_height_cm);
    }

    std::size_t next = 0;
    while (next < units.size()) {
      // Body shapes never go on a title slide. A continuation content slide is opened first.
      if (current_is_title_slide()) continue_on_new_slide();
      const double room = kContentBottomCm - top_;
      double height = base;
      std::size_t count = 0;
      while (next + count < units.size() && height + units[next + count] <= room + 1e-9) height += units[next + count++];
      // If nothing fits, a slide already holding shapes gives way to a new one and the loop tries
      // again. On an empty slide the first unit is placed anyway with the whole remaining room as
      // its height.
      if (count == 0) {
        if (!slides.back().shapes.empty()) {
          continue_on_new_slide();
          continue;
        }
        // Taller than a whole slide: it gets the whole slide, a picture scaled into it.
        count = 1;
        height = room;
      }
      draw(part, next, next + count, height);
      next += count;
      // The next part starts below this one plus kGapCm.
      top_ += height + kGapCm;
      // Units still left move to a continuation slide before the loop goes on.
      if (next < units.size()) continue_on_new_slide();
    }
  }

  // Paragraphs after a chapter heading, as its subtitle while they fit.
  bool place_subtitle(const Part& part) {
    // Only plain text paragraphs can join a subtitle. Anything else returns false, and the caller
    // then ends subtitle mode.
    if (part.what != "paragraph" || part.kind != Part::Kind::text) return false;
    SlideSpec& slide = slides.back();
    std::vector<std::string> texts;
    // On an empty title slide the subtitle starts afresh. Otherwise the slide's only shape is the
    // subtitle, and the new paragraph is added to its earlier texts.
    if (!slide.shapes.empty()) {
      texts = subtitle_texts_;
    }
    texts.push_back(part.lines.front().text);
    const TextFace face{16, false, false};
    int lines = 0;
    for (const auto& text : texts) lines += wrapped_lines(text, 15.5, face);
    // All texts at 16 pt in 15.5 cm, plus 0.3 cm, must fit within the 4 cm subtitle box. Otherwise
    // the paragraph is left to place() instead.
    if (lines_height_cm(lines, face) + 0.3 > 4.0) return false;
    subtitle_texts_ = texts;
    // The single subtitle shape is replaced, not added to, so it always holds every accepted
    // paragraph.
    slide.shapes = {ShapeSpec{"shape",
                              {"text=" + shape_text(texts), "x=5cm", "y=10cm", "width=16cm", "height=4cm",
                               std::string("font=") + kFont, "size=16pt", "color=CCCCCC", "align=center",
                               "margin=0.15cm,0.25cm,0.15cm,0.25cm"},
                              "subtitle", "", texts.size(), 10, 4}};
    return true;
  }

 private:
  void draw(const Part& part, std::size_t from, std::size_t to, double height) {
    SlideSpec& slide = slides.back();
    if (part.kind == Part::Kind::text) {
      slide.shapes.push_back(text_shape(part, from, to, top_, height));
    } else if (part.kind == Part::Kind::table) {
      // Units are the rows after the header; a table of a header alone has one empty unit.
      const std::size_t rows = part.rows.size();
      // Units count from the first row after the header, so unit indexes are shifted by one.
      // Capping at rows turns a header-only table's unit into an empty range, and only the header
      // is drawn.
      slide.shapes.push_back(table_shape(part, std::min(from + 1, rows), std::min(to + 1, rows), top_));
    } else {
      double width = part.picture_width_cm;
      // A picture cut to a shorter height keeps its aspect ratio by narrowing its width. Either
      // way it is centred within the content width.
      if (height < part.picture_height_cm) width = width * height / part.picture_height_cm;
      const double left = kLeftCm + (kWidthCm - width) / 2;
      slide.shapes.push_back({"picture",
                              {"path=" + part.picture_path, "x=" + centimetres(left), "y=" + centimetres(top_),
                               "width=" + centimetres(width), "height=" + centimetres(height),
                               "description=" + part.lines.front().text},
                              part.what, part.announcement, 1, top_, height});
    }
  }

  std::string title_;
  double top_ = kContentTopCm;
  // Paragraphs accepted into the current title slide's subtitle, kept so that the next paragraph
  // can be added to them.
  std::vector<std::string> subtitle_texts_;
};

std::string first_line(std::string_view text) { return std::string(text.substr(0, text.find('\n'))); }

}  // namespace

std::vector<SlideSpec> plan_slides(std::string_view markdown, const std::filesystem::path& image_folder) {
  Layout layout;
  bool subtitle_open = false;
  for (const Block& block : parse_markdown_blocks(markdown)) {
    // Headings up to level 3 open a slide. Level 1 opens a title slide and starts subtitle mode,
    // so the paragraphs that follow may become its subtitle.
    if (block.kind == BlockKind::heading && block.level <= 3) {
      std::string title = first_line(text_of(block.runs));
      // Only the heading's first line titles the slide, and a blank one becomes "Untitled".
      if (trim_white_space(title).empty()) title = "Untitled";
      layout.open(title, block.level == 1);
      subtitle_open = block.level == 1;
      continue;
    }
    if (block.kind == BlockKind::rule) {
      // A rule starts a new slide only when the current one already has shapes, and it always ends
      // subtitle mode.
      if (layout.has_slide() && !layout.slides.back().shapes.empty()) layout.continue_on_new_slide();
      subtitle_open = false;
      continue;
    }
    auto parts = parts_of(block, image_folder);
    if (parts.empty()) continue;
    if (!layout.has_slide()) {
      // Text before any heading: a short first paragraph titles the slide.
      const Part& first = parts.front();
      const std::string text = first.lines.empty() ? std::string() : first.lines.front().text;
      // A single-line paragraph of at most 60 characters that is not blank becomes the title and
      // is used up. Otherwise the title is the first 40 characters of the first line plus an
      // ellipsis, and the block is still placed.
      const bool short_paragraph = first.what == "paragraph" && text.find('\n') == std::string::npos &&
                                   character_count(text) <= 60 && !trim_white_space(text).empty();
      layout.open(short_paragraph ? text : std::string(first_characters(first_line(text), 40)) + "…", false);
      if (short_paragraph) continue;
    }
    for (const auto& part : parts) {
      if (subtitle_open && layout.place_subtitle(part)) continue;
      subtitle_open = false;
      layout.place(part);
    }
  }
  // A document producing no slides still yields one title slide.
  if (layout.slides.empty()) layout.open("Untitled Presentation", true);
  return std::move(layout.slides);
}

std::string csv_cell(std::string_view cell) {
  // A cell is quoted when it holds a comma, semicolon, quote or line feed, and any quote inside it
  // is doubled.
  if (cell.find_first_of(",;\"\n") == std::string_view::npos) return std::string(cell);
  std::string quoted = "\"";
  for (char c : cell) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

std::string shortest_decimal(double value) {
  char buffer[64];
  // Fixed notation with the shortest digits that read back as the same value: 16.0 gives "16" and
  // 0.3 gives "0.3".
  const auto written = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
  return std::string(buffer, written.ptr);
}

std::string shape_text(const std::vector<std::string>& lines) {
  std::string text;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // Lines are joined with the two characters backslash and n. Each line's own backslashes are
    // doubled first, so text containing a backslash before "n" is not read as a break.
    if (i > 0) text += "\\n";
    text += double_backslashes(lines[i]);
  }
  return text;
}

}  // namespace inkpress::office
