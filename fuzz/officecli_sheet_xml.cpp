// The workbook reader on a sheet and shared strings of any bytes: the input
// is the sheet, then, after a NUL byte, the shared strings part.

#include "fuzz_file.hpp"
#include "workbook_reader.hpp"

namespace {
// The blank workbook's relationships are replaced with these, so that they name sheet1.xml and
// sharedStrings.xml (the two parts the input fills) beside styles.xml.
constexpr const char* kRelationships =
    R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/><Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/><Relationship Id="rId3" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="sharedStrings.xml"/></Relationships>)";
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  // Only the first NUL splits the input, and later NULs stay in the shared strings part. For
  // example, "ab\0cd" gives the sheet "ab" and the strings "cd". With no NUL, the whole input is
  // the sheet and the strings part is empty.
  const auto split = input.find('\0');
  const std::string_view sheet = input.substr(0, split);
  const std::string_view strings = split == std::string_view::npos ? std::string_view() : input.substr(split + 1);
  const std::string path = fuzz::scratch_path(".xlsx");
  fuzz::write_blank(path);
  {
    // The block ends this package after its save, before the reader opens the file again.
    officecli::Package package = officecli::Package::open(path);
    package.write("xl/_rels/workbook.xml.rels", kRelationships);
    package.write("xl/worksheets/sheet1.xml", std::string(sheet));
    package.write("xl/sharedStrings.xml", std::string(strings));
    package.save();
  }
  // `answered` catches only ToolError, which counts as a refusal. Any other exception or a crash
  // in the reader still surfaces to the fuzzer.
  fuzz::answered([&] { officecli::describe_workbook(officecli::Package::open(path), std::nullopt); });
  ::unlink(path.c_str());
  return 0;
}
