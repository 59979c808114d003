/*
 * Turns one worksheet into a grid of display texts for describe_workbook. SheetReader first reads
 * what all sheets share: the 1904 date flag, the shared strings, and, from the style part, which
 * cell formats are dates or plain percentages. rows() then loads the sheet part and gathers
 * non-empty cells into a sparse map keyed by row and column. It pads them out to the rectangle
 * between the first and last filled row and column. The style vectors are indexed by a cell's "s"
 * attribute, which is its position in cellXfs.
 */
#include "workbook_reader.hpp"

#include <charconv>
#include <map>
#include <vector>

#include "cell_dates.hpp"
#include "cell_values.hpp"
#include "package.hpp"
#include "text_budget.hpp"
#include "tool_error.hpp"
#include "workbook.hpp"
#include "xml_part.hpp"

namespace officecli {
namespace {

using Json = nlohmann::ordered_json;

// Larger ranges are almost always a stray cell far away; showing them would
// print millions of empty texts.
constexpr long kMaxShownCells = 4'000'000;

// The text of a rich or plain string item; phonetic guides are left out.
std::string string_item_text(const pugi::xml_node& item) {
  std::string text;
  for (auto node : item.children()) {
    // A plain item holds one t and a rich item holds runs r, each with its own t. Other children,
    // such as phonetic runs, are skipped.
    if (local_name(node) == "t") text += node.text().get();
    if (local_name(node) == "r") text += child(node, "t").text().get();
  }
  return text;
}

// The decimals a percentage format shows ("0%" 0, "0.00%" 2), or -1 when
// the format is no plain percentage.
int percent_decimals(int format_id, std::string_view code) {
  if (format_id == 9) return 0;
  if (format_id == 10) return 2;
  // Ids 9 and 10 are the built-in percentages, and every other id below 164 counts as no
  // percentage. A custom code must be 0, optionally a dot and zeros, then %. Trace: "0.00%"
  // becomes ".00" after both strips, and only zeros follow the dot, so the result is 3 - 1 = 2.
  // "0.0#%" gives -1.
  if (format_id < 164 || !code.starts_with("0") || !code.ends_with("%")) return -1;
  code.remove_suffix(1);
  code.remove_prefix(1);
  if (code.empty()) return 0;
  if (!code.starts_with('.') || code.find_first_not_of('0', 1) != std::string_view::npos) return -1;
  return static_cast<int>(code.size()) - 1;
}

class SheetReader {
 public:
  SheetReader(const Package& package, Workbook& workbook) : package_(package), budget_(package.path()) {
    // Both spellings of true count. Anything else, or a missing workbookPr, keeps the 1900 date
    // system.
    from_1904_ = attribute(child(workbook.xml().document_element(), "workbookPr"), "date1904") == "1" ||
                 attribute(child(workbook.xml().document_element(), "workbookPr"), "date1904") == "true";
    if (const auto part = workbook.related_part("sharedStrings"); !part.empty()) {
      pugi::xml_document strings;
      load_part(strings, package, part);
      for (auto item : strings.document_element().children())
        if (local_name(item) == "si") shared_.push_back(string_item_text(item));
    }
    if (const auto part = workbook.related_part("styles"); !part.empty()) read_date_styles(part);
  }

  Json rows(const std::string& part) {
    pugi::xml_document sheet;
    load_part(sheet, package_, part);
    std::map<long, std::map<int, std::string>> cells;
    int first_column = kMaxSheetColumns, last_column = -1;
    long row_index = -1;
    for (auto row : child(sheet.document_element(), "sheetData").children()) {
      if (local_name(row) != "row") continue;
      const std::string_view number = attribute(row, "r");
      // A row without r follows the previous one, so with no r attributes at all the rows count
      // from 0. r="3" gives index 2.
      row_index = number.empty() ? row_index + 1 : std::atol(std::string(number).c_str()) - 1;
      int column = -1;
      for (auto cell : row.children()) {
        if (local_name(cell) != "c") continue;
        const auto position = parse_cell_reference(attribute(cell, "r"));
        // Likewise, a cell whose reference can't be parsed takes the column after the previous
        // cell, starting at column 0.
        column = position ? position->column : column + 1;
        std::string value = cell_text(cell);
        // Empty cells are not stored, so they never widen the range. Cells beyond the sheet limits
        // are dropped, and each kept text is charged to the budget.
        if (value.empty() || row_index < 0 || row_index >= kMaxSheetRows || column >= kMaxSheetColumns) continue;
        budget_.spend(value.size());
        first_column = std::min(first_column, column);
        last_column = std::max(last_column, column);
        cells[row_index][column] = std::move(value);
      }
    }
    Json rows = Json::array();
    if (cells.empty()) return rows;
    const long first_row = cells.begin()->first, last_row = cells.rbegin()->first;
    const long width = last_column - first_column + 1;
    // Example: filled rows spanning 2000 rows and 3000 columns make 6,000,000 cells and fail. The
    // check runs before any padding is built.
    if ((last_row - first_row + 1) * width > kMaxShownCells)
      throw ToolError("the used range of the sheet (" + cell_reference(static_cast<int>(first_row), first_column) + ":" +
                      cell_reference(static_cast<int>(last_row), last_column) + ") is too large to show");
    for (long r = first_row; r <= last_row; ++r) {
      Json row = Json::array();
      const auto found = cells.find(r);
      for (int c = first_column; c <= last_column; ++c) {
        if (found == cells.end()) {
          row.push_back("");
          continue;
        }
        const auto cell = found->second.find(c);
        row.push_back(cell == found->second.end() ? std::string() : cell->second);
      }
      rows.push_back(std::move(row));
    }
    return rows;
  }

 private:
  void read_date_styles(const std::string& part) {
    pugi::xml_document styles;
    load_part(styles, package_, part);
    const auto root = styles.document_element();
    std::map<int, std::string> codes;
    for (auto format : child(root, "numFmts").children())
      if (local_name(format) == "numFmt")
        codes[std::atoi(std::string(attribute(format, "numFmtId")).c_str())] = std::string(attribute(format, "formatCode"));
    for (auto xf : child(root, "cellXfs").children()) {
      if (local_name(xf) != "xf") continue;
      const int id = std::atoi(std::string(attribute(xf, "numFmtId")).c_str());
      const auto code = codes.find(id);
      const std::string_view format_code = code == codes.end() ? std::string_view() : code->second;
      date_styles_.push_back(is_date_format(id, format_code));
      percent_decimals_.push_back(percent_decimals(id, format_code));
    }
  }

  std::string cell_text(const pugi::xml_node& cell) const {
    const std::string_view type = attribute(cell, "t");
    const std::string value = child(cell, "v").text().get();
    if (type == "inlineStr") return string_item_text(child(cell, "is"));
    if (type == "s") {
      // The value is an index into the strings read in the constructor; an index past their end
      // gives an empty text.
      const std::size_t index = std::strtoul(value.c_str(), nullptr, 10);
      return index < shared_.size() ? shared_[index] : std::string();
    }
    if (type == "b") return value == "1" ? "TRUE" : value.empty() ? "" : "FALSE";
    // Formula strings, errors and ISO dates are shown as written, as is any cell without a value.
    if (type == "str" || type == "e" || type == "d" || value.empty()) return value;
    // A missing s attribute parses as 0, the first cell format. The date test comes before the
    // percentage test. Either applies only when the whole value parses as a number; otherwise
    // shown_number formats it.
    const std::size_t style = std::strtoul(std::string(attribute(cell, "s")).c_str(), nullptr, 10);
    if (style < date_styles_.size() && date_styles_[style]) {
      double serial = 0;
      const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), serial);
      if (error == std::errc() && end == value.data() + value.size()) return date_text(serial, from_1904_);
    }
    if (style < percent_decimals_.size() && percent_decimals_[style] >= 0) {
      double number = 0;
      const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
      if (error == std::errc() && end == value.data() + value.size()) return percentage_text(number, percent_decimals_[style]);
    }
    return shown_number(value);
  }

  const Package& package_;
  TextBudget budget_;
  std::vector<std::string> shared_;
  std::vector<bool> date_styles_;
  std::vector<int> percent_decimals_;  // -1 for formats that are no percentage
  bool from_1904_ = false;
};

}  // namespace

// The sheet lookup runs before the shared strings and styles are read, so an unknown name fails
// before they are loaded. A sheet with no kept cells yields an empty blocks array.
nlohmann::ordered_json describe_workbook(const Package& package, const std::optional<std::string>& sheet_name) {
  Workbook workbook(package);
  if (workbook.sheets().empty()) throw ToolError("'" + package.path() + "' has no sheets");
  const auto& sheet = workbook.sheet(sheet_name ? *sheet_name : workbook.sheets().front().name);
  SheetReader reader(package, workbook);
  Json blocks = Json::array();
  Json rows = reader.rows(sheet.part);
  if (!rows.empty()) blocks.push_back(Json{{"type", "table"}, {"rows", std::move(rows)}});
  return Json{{"sheet", sheet.name}, {"blocks", std::move(blocks)}};
}

}  // namespace officecli
