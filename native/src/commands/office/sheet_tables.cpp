/*
 * Finds every Markdown table, including those nested in lists or quotes, and turns each into rows
 * of plain cell text cut or padded to the header's width. It also writes rows as comma-separated
 * text with csv_field quoting cells that need it, and gives the import's column alignment property
 * and sheet names.
 */
#include "commands/office/sheet_tables.hpp"

#include "commands/office/markdown_blocks.hpp"

namespace inkpress::office {
namespace {

std::string alignment_name(Align align) {
  switch (align) {
    case Align::left: return "left";
    case Align::center: return "center";
    case Align::right: return "right";
    default: return "";
  }
}

// Non-table blocks are searched through their children in order, so nested tables keep their
// document position. Tables without rows are skipped.
void collect(const std::vector<Block>& blocks, std::vector<SheetTable>& tables) {
  for (const Block& block : blocks) {
    if (block.kind != BlockKind::table) {
      collect(block.children, tables);
      continue;
    }
    if (block.rows.empty()) continue;
    SheetTable table;
    for (const auto& row : block.rows) {
      SheetRow cells;
      for (const auto& cell : row) cells.push_back(plain_text(cell));
      // Every row takes the header's length: a shorter row gets empty cells, a longer one loses
      // its extra cells.
      cells.resize(block.rows.front().size());
      table.rows.push_back(std::move(cells));
    }
    for (const Align align : block.align) table.align.push_back(alignment_name(align));
    tables.push_back(std::move(table));
  }
}

std::string csv_field(const std::string& cell) {
  // A quote inside a quoted cell is doubled, so a"b,c becomes "a""b,c".
  if (cell.find_first_of(",\"\n") == std::string::npos) return cell;
  std::string quoted = "\"";
  for (char c : cell) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

}  // namespace

std::vector<SheetTable> extract_tables(std::string_view markdown) {
  std::vector<SheetTable> tables;
  collect(parse_markdown_blocks(markdown), tables);
  return tables;
}

std::string csv_text(const std::vector<SheetRow>& rows) {
  std::string text;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    if (r > 0) text += '\n';
    for (std::size_t c = 0; c < rows[r].size(); ++c) {
      if (c > 0) text += ',';
      text += csv_field(rows[r][c]);
    }
  }
  return text;
}

std::string align_property(const SheetTable& table) {
  std::string property;
  bool any = false;
  for (std::size_t c = 0; c < table.align.size(); ++c) {
    property += (c ? "," : "") + table.align[c];
    any = any || !table.align[c].empty();
  }
  // Columns keep their positions even when unaligned: left, none, right gives "align=left,,right".
  return any ? "align=" + property : std::string();
}

std::string sheet_name(std::size_t index) { return "Sheet" + std::to_string(index + 1); }

}  // namespace inkpress::office
