#pragma once

#include <string>
#include <vector>

#include <pugixml.hpp>

namespace officecli {

class Package;

// A workbook's main part and the sheets it lists, in workbook order.
class Workbook {
 public:
  explicit Workbook(const Package& package);

  struct Sheet {
    std::string name;
    std::string part;
  };
  const std::vector<Sheet>& sheets() const { return sheets_; }
  // The sheet named `name`, compared without regard to case as Excel does;
  // fails naming the workbook's sheets when there is none.
  const Sheet& sheet(const std::string& name) const;
  // The part of another kind the workbook relates to ("sharedStrings",
  // "styles"); empty when it has none.
  std::string related_part(const std::string& kind) const;

  const std::string& part() const { return part_; }
  pugi::xml_document& xml() { return xml_; }

 private:
  const Package& package_;
  std::string part_;
  pugi::xml_document xml_;
  std::vector<Sheet> sheets_;
};

}  // namespace officecli
