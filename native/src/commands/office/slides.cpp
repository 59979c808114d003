#include "commands/office/slides.hpp"

#include <algorithm>
#include <charconv>
#include <optional>

#include "commands/office/markdown_lines.hpp"
#include "commands/office/officecli.hpp"
#include "lib/utf8.hpp"

namespace inkpress::office {
namespace {

bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }
bool is_fence(std::string_view line) { return line.starts_with("```"); }

std::vector<std::string_view> split_at_bars(std::string_view line) {
  std::vector<std::string_view> pieces;
  for (;;) {
    const auto bar = line.find('|');
    pieces.push_back(trim_white_space(line.substr(0, bar)));
    if (bar == std::string_view::npos) return pieces;
    line.remove_prefix(bar + 1);
  }
}

std::vector<std::string> filled_pieces(std::string_view line) {
  std::vector<std::string> cells;
  for (const auto piece : split_at_bars(line))
    if (!piece.empty()) cells.emplace_back(piece);
  return cells;
}

bool is_separator(std::string_view line) {
  bool any = false;
  for (const auto piece : split_at_bars(line)) {
    if (piece.find_first_not_of(" -:") != std::string_view::npos) return false;
    any = any || !piece.empty();
  }
  return any;
}

// Digits directly followed by ". "; the length of that marker, or 0.
std::size_t numbered_marker(std::string_view line) {
  std::size_t digits = 0;
  while (digits < line.size() && is_ascii_digit(line[digits])) ++digits;
  return digits > 0 && line.substr(digits).starts_with(". ") ? digits + 2 : 0;
}

std::string table_data(const Table& table) {
  std::string data;
  const auto add_row = [&data](const std::vector<std::string>& cells) {
    for (std::size_t i = 0; i < cells.size(); ++i) {
      if (i > 0) data += ',';
      data += csv_cell(cells[i]);
    }
  };
  add_row(table.header);
  for (const auto& row : table.rows) {
    data += ';';
    add_row(row);
  }
  return data;
}

std::string centimetres(double value) { return shortest_decimal(value) + "cm"; }

struct SlideParser {
  std::vector<SlideSpec> slides;
  std::optional<SlideSpec> current;

  void close() {
    if (current && (!current->title.empty() || !current->body_lines.empty())) slides.push_back(std::move(*current));
    current.reset();
  }
  void open(std::string_view title, bool is_title_slide) {
    close();
    current = SlideSpec{std::string(title), {}, is_title_slide};
  }
};

}  // namespace

std::vector<SlideSpec> parse_slides(std::string_view markdown) {
  SlideParser parser;
  std::string_view first_line;
  for (const auto raw : split_lines(markdown)) {
    const auto line = trim_white_space(raw);
    if (line.empty()) continue;
    if (first_line.empty()) first_line = line;
    if (line == "---") {
      parser.close();
    } else if (line.starts_with("# ")) {
      parser.open(line.substr(2), true);
    } else if (line.starts_with("## ")) {
      parser.open(line.substr(3), false);
    } else if (line.starts_with("### ")) {
      parser.open(line.substr(4), false);
    } else if (!parser.current) {
      parser.open(line, false);
    } else {
      parser.current->body_lines.emplace_back(line);
    }
  }
  parser.close();
  if (parser.slides.empty())
    parser.slides.push_back({first_line.empty() ? "Untitled Presentation" : std::string(first_line), {}, true});
  return std::move(parser.slides);
}

bool is_list_item(std::string_view line) {
  return line.starts_with("- ") || line.starts_with("* ") || line.starts_with("+ ") || numbered_marker(line) > 0;
}

std::string strip_list_marker(std::string_view line) {
  if (line.starts_with("- ") || line.starts_with("* ") || line.starts_with("+ ")) return std::string(line.substr(2));
  return std::string(line.substr(numbered_marker(line)));
}

std::vector<SlideBlock> parse_blocks(const std::vector<std::string>& lines) {
  std::vector<SlideBlock> blocks;
  std::size_t k = 0;
  while (k < lines.size()) {
    const std::string& line = lines[k];
    if (line.starts_with("|") && k + 2 < lines.size() && lines[k + 1].starts_with("|") && is_separator(lines[k + 1])) {
      Table table{filled_pieces(line), {}};
      k += 2;
      for (; k < lines.size() && lines[k].starts_with("|"); ++k) {
        auto cells = filled_pieces(lines[k]);
        if (cells.empty()) break;
        cells.resize(table.header.size());
        table.rows.push_back(std::move(cells));
      }
      blocks.emplace_back(std::move(table));
    } else if (is_fence(line)) {
      if (k + 1 == lines.size() || is_fence(lines[k + 1])) {
        k += 2;
        continue;
      }
      CodeBlock code;
      for (++k; k < lines.size() && !is_fence(lines[k]); ++k) code.lines.push_back(lines[k]);
      ++k;  // the closing fence
      blocks.emplace_back(std::move(code));
    } else if (is_list_item(line)) {
      BulletList list;
      for (; k < lines.size() && is_list_item(lines[k]); ++k) list.items.push_back(strip_list_marker(lines[k]));
      blocks.emplace_back(std::move(list));
    } else {
      blocks.emplace_back(Paragraph{line});
      ++k;
    }
  }
  return blocks;
}

std::string csv_cell(std::string_view cell) {
  if (cell.find_first_of(",;\"") == std::string_view::npos) return std::string(cell);
  std::string quoted = "\"";
  for (char c : cell) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

std::string shortest_decimal(double value) {
  char buffer[64];
  const auto written = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
  return std::string(buffer, written.ptr);
}

std::string shape_text(const std::vector<std::string>& lines) {
  std::string text;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) text += "\\n";
    text += double_backslashes(lines[i]);
  }
  return text;
}

ShapeSpec block_shape(const SlideBlock& block) {
  struct Draw {
    ShapeSpec operator()(const Paragraph& paragraph) const {
      return {"shape",
              {"text=" + shape_text({paragraph.text}), "x=2cm", "y=3.5cm", "width=22cm", "height=1.5cm",
               "font=Microsoft YaHei", "size=14pt", "color=333333", "valign=top"}};
    }
    ShapeSpec operator()(const BulletList& list) const {
      const double height = std::min(static_cast<double>(list.items.size()) * 0.7 + 0.8, 14.0);
      return {"shape",
              {"text=" + shape_text(list.items), "x=2cm", "y=3.5cm", "width=22cm", "height=" + centimetres(height),
               "font=Microsoft YaHei", "size=14pt", "color=333333", "list=dash", "lineSpacing=140%", "valign=top",
               "margin=4pt,12pt,4pt,4pt"}};
    }
    ShapeSpec operator()(const Table& table) const {
      const double height = std::min(static_cast<double>(table.rows.size() + 1) * 1.2 + 1, 12.0);
      return {"table",
              {"data=" + table_data(table), "x=1.5cm", "y=3.5cm", "width=23cm", "height=" + centimetres(height)}};
    }
    ShapeSpec operator()(const CodeBlock& code) const {
      const double height = std::min(static_cast<double>(code.lines.size()) * 0.55 + 0.6, 14.0);
      return {"shape",
              {"text=" + shape_text(code.lines), "x=2cm", "y=3.5cm", "width=22cm", "height=" + centimetres(height),
               "font=Consolas", "size=10pt", "color=E0E0E0", "fill=2D2D2D", "margin=8pt"}};
    }
  };
  return std::visit(Draw{}, block);
}

ShapeSpec subtitle_shape(const std::vector<std::string>& body_lines) {
  const auto shown_count = static_cast<std::ptrdiff_t>(std::min<std::size_t>(3, body_lines.size()));
  const std::vector<std::string> shown(body_lines.begin(), body_lines.begin() + shown_count);
  return {"shape",
          {"text=" + shape_text(shown), "x=5cm", "y=10cm", "width=16cm", "height=4cm", "font=Microsoft YaHei",
           "size=16pt", "color=CCCCCC", "align=center"}};
}

}  // namespace inkpress::office
