#include "commands/office/sheet_tables.hpp"

#include "commands/office/markdown_lines.hpp"
#include "lib/utf8.hpp"

namespace inkpress::office {
namespace {

SheetRow cells_of(std::string_view line) {
  SheetRow cells;
  line.remove_prefix(1);  // the leading bar and the empty text before it
  for (;;) {
    const auto bar = line.find('|');
    if (auto cell = clean_cell(line.substr(0, bar))) cells.push_back(std::move(*cell));
    if (bar == std::string_view::npos) return cells;
    line.remove_prefix(bar + 1);
  }
}

std::string csv_field(const std::string& cell) {
  if (cell.find_first_of(",\"\n") == std::string::npos) return cell;
  std::string quoted = "\"";
  for (char c : cell) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

}  // namespace

std::optional<std::string> clean_cell(std::string_view piece) {
  const auto trimmed = trim_white_space(piece);
  if (trimmed.find_first_not_of('-') == std::string_view::npos) return std::nullopt;
  return std::string(trimmed);
}

std::vector<SheetTable> extract_tables(std::string_view markdown) {
  std::vector<SheetTable> tables;
  SheetTable current;
  const auto close = [&] {
    if (!current.empty()) tables.push_back(std::move(current));
    current.clear();
  };
  for (const auto raw : split_lines(markdown)) {
    const auto line = trim_white_space(raw);
    if (line.empty() || !line.starts_with('|') || !line.ends_with('|')) {
      close();
      continue;
    }
    if (auto cells = cells_of(line); !cells.empty()) current.push_back(std::move(cells));
  }
  close();
  return tables;
}

std::string csv_text(const SheetTable& table) {
  std::string text;
  for (std::size_t r = 0; r < table.size(); ++r) {
    if (r > 0) text += '\n';
    for (std::size_t c = 0; c < table[r].size(); ++c) {
      if (c > 0) text += ',';
      text += csv_field(table[r][c]);
    }
  }
  return text;
}

std::string sheet_name(std::size_t index) { return "Sheet" + std::to_string(index + 1); }

}  // namespace inkpress::office
