/*
 * Carries out the workbook side of add and import: adding an empty sheet, writing one row into a
 * sheet, and replacing a sheet's cells with the rows of a CSV file, optionally as a formatted
 * table. SheetPart loads the sheet named in the path through Workbook. fill_row writes one row
 * element's cells, and save refreshes the dimension before writing the part back. For tables,
 * TableFormat decides per cell how the value is stored and which format it gets, using a single
 * WorkbookStyles. lay_out_table adds a frozen header and column widths, and the style part and
 * sheet part are saved at the end.
 */
#include "workbook_writer.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <functional>

#include "cell_dates.hpp"
#include "cell_values.hpp"
#include "delimited_text.hpp"
#include "opc.hpp"
#include "package.hpp"
#include "platform/file_io.hpp"
#include "measures.hpp"
#include "text_values.hpp"
#include "tool_error.hpp"
#include "workbook.hpp"
#include "workbook_styles.hpp"
#include "xml_part.hpp"

namespace officecli {
namespace {

constexpr std::string_view kSheetNamespaces[] = {"http://schemas.openxmlformats.org/spreadsheetml/2006/main",
                                                 "http://purl.oclc.org/ooxml/spreadsheetml/main"};

// Excel's rules for sheet names.
void check_sheet_name(const std::string& name) {
  if (name.empty()) throw ToolError("a sheet needs a name");
  if (name.size() > 31) throw ToolError("sheet name '" + name + "' is longer than 31 characters");
  // Rejecting '/' also lets row_address split /SHEET/ROW at the last slash.
  if (name.find_first_of("[]:*?/\\") != std::string::npos)
    throw ToolError("sheet name '" + name + "' holds one of the characters [ ] : * ? / \\");
  if (name.front() == '\'' || name.back() == '\'')
    throw ToolError("sheet name '" + name + "' begins or ends with an apostrophe");
}

void add_sheet(Package& package, const Request& request) {
  if (request.type != "sheet") throw ToolError("a workbook takes elements of type sheet under /, not '" + request.type + "'");
  const Properties props(request.props, {"name"}, "a sheet");
  // The rules are checked after xml_safe_text, so they apply to the name as it is stored.
  const std::string name = xml_safe_text(props.value_or("name", ""));
  check_sheet_name(name);

  Workbook workbook(package);
  // Names are compared without case, matching how Workbook::sheet finds a sheet.
  for (const auto& sheet : workbook.sheets())
    if (equal_ignoring_case(sheet.name, name))
      throw ToolError("Sheet '" + sheet.name + "' already exists in '" + package.path() + "'");

  std::string part;
  // The part is the first sheetN.xml not yet in the package. With sheet1 and sheet3 present, the
  // new one is sheet2.
  for (int n = 1;; ++n) {
    part = "xl/worksheets/sheet" + std::to_string(n) + ".xml";
    if (!package.find(part)) break;
  }
  package.write(part, R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?><worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheetData/></worksheet>)");
  // The new part needs its content type and a relationship from the workbook part before the sheet
  // element can refer to it by id.
  add_content_type(package, part, "application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml");
  Relationships relationships(package, workbook.part());
  const std::string id = relationships.add(package, std::string(kRelationshipBase) + "worksheet", part);

  auto root = workbook.xml().document_element();
  // New elements take the prefix the root uses for the sheet namespace. The id attribute takes the
  // prefix of the relationships namespace.
  const std::string s = namespace_prefix(root, {kSheetNamespaces[0], kSheetNamespaces[1]});
  auto sheets = child(root, "sheets");
  // sheetId is one past the largest in use, so it stays unique when ids have gaps. With ids 1 and
  // 4, the new sheet gets 5.
  long largest_id = 0;
  for (auto sheet : sheets.children())
    if (local_name(sheet) == "sheet") largest_id = std::max(largest_id, std::atol(std::string(attribute(sheet, "sheetId")).c_str()));
  auto sheet = sheets.append_child((s + "sheet").c_str());
  sheet.append_attribute("name").set_value(name.c_str());
  sheet.append_attribute("sheetId").set_value(std::to_string(largest_id + 1).c_str());
  const std::string r = namespace_prefix(root, {"http://schemas.openxmlformats.org/officeDocument/2006/relationships",
                                                "http://purl.oclc.org/ooxml/officeDocument/relationships"});
  sheet.append_attribute((r + "id").c_str()).set_value(id.c_str());
  package.write(workbook.part(), xml_text(workbook.xml()));
}

// A cell as stored: its value, whether as text, and its cell format.
struct CellWriting {
  // This is the v content for a number. For a text cell, fill_row writes the original value
  // instead.
  std::string stored;
  bool text = false;
  // Index into cellXfs; 0 writes no s attribute.
  int style = 0;
};

// One sheet part, parsed, with its sheetData.
struct SheetPart {
  std::string part;
  pugi::xml_document xml;
  pugi::xml_node data;
  std::string prefix;

  SheetPart(const Package& package, const std::string& sheet_name) {
    const Workbook workbook(package);
    // Workbook::sheet fails on an unknown name or a missing part, before anything is loaded.
    part = workbook.sheet(sheet_name).part;
    load_part(xml, package, part);
    const auto root = xml.document_element();
    prefix = namespace_prefix(root, {kSheetNamespaces[0], kSheetNamespaces[1]});
    data = child(root, "sheetData");
    if (!data) throw ToolError("'" + package.path() + "' is damaged: sheet '" + sheet_name + "' has no cell data");
  }

  // Fills a row element with cells from column A on; empty cells are left
  // out. Numbers written plainly are stored as numbers, the rest as text,
  // unless `typed` says how each cell is stored.
  using Typed = std::function<CellWriting(const std::string&, std::size_t)>;
  void fill_row(pugi::xml_node row, int row_index, const std::vector<std::string>& cells, const Typed& typed = {}) const {
    if (cells.size() > static_cast<std::size_t>(kMaxSheetColumns))
      throw ToolError("row " + std::to_string(row_index + 1) + " has more than " + std::to_string(kMaxSheetColumns) + " cells");
    row.append_attribute("r").set_value(std::to_string(row_index + 1).c_str());
    for (std::size_t column = 0; column < cells.size(); ++column) {
      const std::string value = xml_safe_text(cells[column]);
      if (value.empty()) continue;
      auto cell = row.append_child((prefix + "c").c_str());
      cell.append_attribute("r").set_value(cell_reference(row_index, static_cast<int>(column)).c_str());
      // Without typed, a plain number is stored as a number with no style, and anything else as
      // text. Example: cells "a", "", "3" in row index 0 give A1 as inline text "a" and C1 with
      // value 3; B1 is left out.
      const CellWriting writing = typed ? typed(value, column) : CellWriting{value, !is_plain_number(value), 0};
      if (writing.style) cell.append_attribute("s").set_value(std::to_string(writing.style).c_str());
      if (!writing.text) {
        cell.append_child((prefix + "v").c_str()).text().set(writing.stored.c_str());
        continue;
      }
      // Text stays text: a cell beginning with "=" is never made a formula.
      cell.append_attribute("t").set_value("inlineStr");
      auto text = cell.append_child((prefix + "is").c_str()).append_child((prefix + "t").c_str());
      // The preserve attribute keeps readers from trimming whitespace. It is added whenever the
      // text holds a space, tab or newline.
      if (value.find_first_of(" \t\n") != std::string::npos) text.append_attribute("xml:space").set_value("preserve");
      text.text().set(value.c_str());
    }
  }

  // The used range recorded in the sheet, when it records one.
  void update_dimension() {
    auto dimension = child(xml.document_element(), "dimension");
    if (!dimension) return;
    // The range always starts at A1 and ends at the largest row and column of any referenced cell,
    // even when the data starts further down. A sheet with no cells records just A1.
    int last_row = -1, last_column = -1;
    for (auto row : data.children())
      for (auto cell : row.children())
        if (auto position = parse_cell_reference(attribute(cell, "r"))) {
          last_row = std::max(last_row, position->row);
          last_column = std::max(last_column, position->column);
        }
    const std::string range = last_row < 0 ? "A1" : "A1:" + cell_reference(last_row, last_column);
    dimension.attribute("ref") ? (void)dimension.attribute("ref").set_value(range.c_str())
                               : (void)dimension.append_attribute("ref").set_value(range.c_str());
  }

  void save(Package& package) {
    // The dimension is refreshed first so the written part describes its own cells.
    update_dimension();
    package.write(part, xml_text(xml, package.size(part)));
  }
};

// "/Sheet1/3" → sheet name and row index 2.
std::pair<std::string, int> row_address(const std::string& parent) {
  const auto slash = parent.rfind('/');
  const std::string number = parent.substr(slash + 1);
  int row = 0;
  const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), row);
  // slash == 0 means a path like "/3" with no sheet. The number must parse completely and lie from
  // 1 to kMaxSheetRows.
  if (slash == 0 || error != std::errc() || end != number.data() + number.size() || row < 1 || row > kMaxSheetRows)
    throw ToolError("a row is added under /SHEET/ROW with ROW from 1 to " + std::to_string(kMaxSheetRows) + ", not '" + parent + "'");
  // Trace: "/Sheet1/3" has its last slash at 7, giving sheet "Sheet1" and row index 2.
  return {parent.substr(1, slash - 1), row - 1};
}

void add_row(Package& package, const std::string& parent, const Request& request) {
  if (request.type != "row") throw ToolError("under '" + parent + "' a workbook takes elements of type row, not '" + request.type + "'");
  const Properties props(request.props, {"text"}, "a row");
  const auto [sheet_name, row_index] = row_address(parent);
  std::vector<std::string> cells;
  const std::string text = decode_line_text(props.value_or("text", ""));
  // Splitting on tabs keeps empty fields: "a\t\tb" gives "a", "", "b". An empty text gives one
  // empty cell, so the row is written with no cells.
  for (std::size_t start = 0;;) {
    const auto tab = text.find('\t', start);
    cells.push_back(text.substr(start, tab == std::string::npos ? tab : tab - start));
    if (tab == std::string::npos) break;
    start = tab + 1;
  }

  SheetPart sheet(package, sheet_name);
  // The row takes its place among the others in order, replacing one of the same number.
  pugi::xml_node before;
  // Rows are taken to be in ascending order. The new row replaces one with the same number in its
  // place, or goes before the first row with a larger number, or goes at the end.
  for (auto row = sheet.data.first_child(); row; row = row.next_sibling()) {
    if (local_name(row) != "row") continue;
    const long number = std::atol(row.attribute("r").value());
    if (number == row_index + 1) {
      before = row.next_sibling();
      sheet.data.remove_child(row);
      break;
    }
    if (number > row_index + 1) {
      before = row;
      break;
    }
  }
  auto row = before ? sheet.data.insert_child_before((sheet.prefix + "row").c_str(), before)
                    : sheet.data.append_child((sheet.prefix + "row").c_str());
  sheet.fill_row(row, row_index, cells);
  sheet.save(package);
}

}  // namespace

void add_to_workbook(Package& package, const std::string& parent, const Request& request) {
  if (parent == "/") return add_sheet(package, request);
  // A parent with a second slash is treated as a row path, and row_address then checks the sheet
  // and number. "/Sheet1" alone falls through to the error.
  if (parent.size() > 1 && parent[0] == '/' && parent.find('/', 1) != std::string::npos)
    return add_row(package, parent, request);
  throw ToolError("a workbook takes sheets under / and rows under /SHEET/ROW, not '" + parent + "'");
}

namespace {

// How a table's cells are written: its columns' alignments and the cell
// formats for each kind of value, found or added once per import.
class TableFormat {
 public:
  // One WorkbookStyles serves all cells, so the style part is loaded once and a format added for
  // one cell is found again for the next.
  TableFormat(Package& package, const Workbook& workbook, std::vector<std::string> aligns)
      : styles_(package, workbook), aligns_(std::move(aligns)) {}

  CellWriting cell(const std::string& value, std::size_t row, std::size_t column) {
    CellStyle style;
    // Row 0 is the header and is bold.
    style.bold = row == 0;
    style.align = column < aligns_.size() ? aligns_[column] : std::string();
    CellWriting cell{value, false, 0};
    if (const auto percentage = parse_percentage(value)) {
      cell.stored = percentage->stored;
      // Percentages are stored as parse_percentage's value. Zero and two decimals use built-in
      // formats 9 and 10, and other counts use a custom code; one decimal gives "0.0%".
      // percent_decimals in the reader turns these formats back into percentages.
      if (percentage->decimals == 0) style.format_id = 9;
      else if (percentage->decimals == 2) style.format_id = 10;
      else style.format_code = "0." + std::string(static_cast<std::size_t>(percentage->decimals), '0') + "%";
    } else if (const auto serial = date_serial(value)) {
      // Dates become serial numbers shown as yyyy-mm-dd.
      cell.stored = std::to_string(*serial);
      style.format_code = "yyyy-mm-dd";
    } else if (!is_plain_number(value)) {
      cell.text = true;
    }
    // A cell needing nothing beyond the defaults gets index 0 without touching the style part.
    cell.style = style == CellStyle{} ? 0 : styles_.index(style);
    return cell;
  }
  void save() { styles_.save(); }

 private:
  WorkbookStyles styles_;
  std::vector<std::string> aligns_;
};

// Columns on screen: a character of the wide scripts takes two.
std::size_t display_width(std::string_view text) {
  std::size_t width = 0;
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    // The character's byte length comes from its UTF-8 lead byte.
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    // U+2E80 and above (CJK, kana, Hangul, full-width forms) start with E2 BA or higher.
    const bool wide = length >= 3 && (lead > 0xE2 || (i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0xBA));
    // Example: a CJK ideograph, three bytes with a lead above E2, adds 2, and "é" adds 1.
    width += wide ? 2 : 1;
    i += length;
  }
  return width;
}

std::string align_value(const std::string& value) {
  // An empty value leaves that column's alignment unset.
  if (value.empty() || value == "left" || value == "center" || value == "right") return value;
  throw ToolError("property 'align' needs left, center or right for each column, not '" + value + "'");
}

// The header row stays in view as the rest scrolls, and the columns are as
// wide as their longest text.
void lay_out_table(pugi::xml_document& xml, const std::string& prefix, const Rows& rows) {
  auto root = xml.document_element();
  // Existing views and widths are removed so that repeated imports don't stack them.
  for (const char* old : {"sheetViews", "cols"})
    if (auto node = child(root, old)) root.remove_child(node);
  pugi::xml_node first_after;
  // sheetViews goes before the first of these that is present, ahead of the sheet data.
  for (const char* name : {"sheetFormatPr", "cols", "sheetData"})
    if (!first_after) first_after = child(root, name);
  auto views = root.insert_child_before((prefix + "sheetViews").c_str(), first_after);
  auto view = views.append_child((prefix + "sheetView").c_str());
  view.append_attribute("workbookViewId").set_value("0");
  // A single row has nothing to scroll beneath a header, so no pane is frozen.
  if (rows.size() > 1) {
    auto pane = view.append_child((prefix + "pane").c_str());
    pane.append_attribute("ySplit").set_value("1");
    pane.append_attribute("topLeftCell").set_value("A2");
    pane.append_attribute("activePane").set_value("bottomLeft");
    pane.append_attribute("state").set_value("frozen");
    auto selection = view.append_child((prefix + "selection").c_str());
    selection.append_attribute("pane").set_value("bottomLeft");
  }
  std::vector<std::size_t> widths;
  for (const auto& row : rows)
    for (std::size_t c = 0; c < row.size(); ++c) {
      if (widths.size() <= c) widths.resize(c + 1, 0);
      widths[c] = std::max(widths[c], display_width(row[c]));
    }
  // No cells at all means no cols element.
  if (widths.empty()) return;
  auto columns = root.insert_child_before((prefix + "cols").c_str(), child(root, "sheetData"));
  for (std::size_t c = 0; c < widths.size(); ++c) {
    auto column = columns.append_child((prefix + "col").c_str());
    const std::string number = std::to_string(c + 1);
    column.append_attribute("min").set_value(number.c_str());
    column.append_attribute("max").set_value(number.c_str());
    // The width is the longest text plus 3, kept between 8 and 80: "Revenue" gives 10 and "ab"
    // gives 8.
    column.append_attribute("width").set_value(std::to_string(std::clamp<std::size_t>(widths[c] + 3, 8, 80)).c_str());
    column.append_attribute("customWidth").set_value("1");
  }
}

}  // namespace

void import_csv(Package& package, const std::string& sheet_path, const std::string& csv_path, const Request& request) {
  const Properties props(request.props, {"table", "align"}, "an import");
  // table stays off unless it is given and reads as true.
  const bool table = props.find("table") && boolean_value("table", *props.find("table"));
  std::vector<std::string> aligns;
  if (auto given = props.find("align")) {
    if (!table) throw ToolError("property 'align' applies with table=true only");
    // align is read as one CSV line, and only its first row counts, one value per column.
    // "left,,right" leaves the second column unaligned.
    const Rows values = parse_delimited(*given, ',', '\n');
    for (const auto& value : values.front()) aligns.push_back(align_value(value));
  }
  if (sheet_path.size() < 2 || sheet_path[0] != '/' || sheet_path.find('/', 1) != std::string::npos)
    throw ToolError("import needs a sheet path such as /Sheet1, not '" + sheet_path + "'");
  auto csv = inkpress::platform::read_whole_file(csv_path);
  if (!csv) throw ToolError("Cannot read '" + csv_path + "': " + csv.error());
  std::string_view text = *csv;
  // A leading UTF-8 byte order mark is dropped so that it doesn't end up in the first cell.
  if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.remove_prefix(3);
  const Rows rows = parse_delimited(text, ',', '\n');
  if (rows.size() > static_cast<std::size_t>(kMaxSheetRows))
    throw ToolError("'" + csv_path + "' has more rows than a sheet holds (" + std::to_string(kMaxSheetRows) + ")");

  SheetPart sheet(package, sheet_path.substr(1));
  while (auto old = sheet.data.first_child()) sheet.data.remove_child(old);
  if (!table) {
    for (std::size_t r = 0; r < rows.size(); ++r)
      sheet.fill_row(sheet.data.append_child((sheet.prefix + "row").c_str()), static_cast<int>(r), rows[r]);
    sheet.save(package);
    return;
  }
  // TableFormat fails here when the workbook has no style part.
  TableFormat format(package, Workbook(package), aligns);
  for (std::size_t r = 0; r < rows.size(); ++r)
    sheet.fill_row(sheet.data.append_child((sheet.prefix + "row").c_str()), static_cast<int>(r), rows[r],
                   [&](const std::string& value, std::size_t column) { return format.cell(value, r, column); });
  lay_out_table(sheet.xml, sheet.prefix, rows);
  // Both parts are written, because the cells' s indices refer to formats just added to the style
  // part.
  format.save();
  sheet.save(package);
}

}  // namespace officecli
