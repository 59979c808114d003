#pragma once

#include <string>

#include <pugixml.hpp>

namespace officecli {

class Package;
class Workbook;

// How a cell looks, as far as a table written into a sheet needs.
struct CellStyle {
  bool bold = false;
  int format_id = 0;        // built-in number format, or 0 with `format_code` for one of the workbook's own
  std::string format_code;  // "yyyy-mm-dd", "0.0%"
  std::string align;        // left, center, right or empty
  bool operator==(const CellStyle&) const = default;
};

// The workbook's style part, where the cell formats a sheet refers to by
// index are found or added.
class WorkbookStyles {
 public:
  WorkbookStyles(Package& package, const Workbook& workbook);

  // The index of the cell format for `style`, added when there is none yet.
  int index(const CellStyle& style);
  void save();

 private:
  int font(bool bold);
  int number_format(const CellStyle& style);

  Package& package_;
  std::string part_;
  pugi::xml_document xml_;
  std::string prefix_;
};

}  // namespace officecli
