#pragma once

#include <string>

#include "command_line.hpp"

namespace officecli {

class Package;

// "add" on a workbook: a sheet under "/", or a row under "/SHEET/ROW".
void add_to_workbook(Package& package, const std::string& parent, const Request& request);

// "import": the sheet at `sheet_path` ("/SHEET") becomes the content of a
// CSV file, numbers stored as numbers and everything else as text. With the
// property table=true the CSV is a document's table: its first row a bold
// header frozen above the rest, percentages ("12.5%") and dates
// ("2024-03-01") stored as numbers in that format, and every column as wide
// as its longest text; align=left,right,center,... aligns the columns.
void import_csv(Package& package, const std::string& sheet_path, const std::string& csv_path, const Request& request);

}  // namespace officecli
