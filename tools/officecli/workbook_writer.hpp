#pragma once

#include <string>

#include "command_line.hpp"

namespace officecli {

class Package;

// "add" on a workbook: a sheet under "/", or a row under "/SHEET/ROW".
void add_to_workbook(Package& package, const std::string& parent, const Request& request);

// "import": the sheet at `sheet_path` ("/SHEET") becomes the content of a
// CSV file, numbers stored as numbers and everything else as text.
void import_csv(Package& package, const std::string& sheet_path, const std::string& csv_path);

}  // namespace officecli
