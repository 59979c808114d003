// The tool's package reader on whole files: the zip layer, then the reader
// of the kind the first byte picks, on whatever parts the archive holds.

#include "fuzz_file.hpp"
#include "slides_reader.hpp"
#include "word_reader.hpp"
#include "workbook_reader.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  static const char* const kExtensions[] = {".docx", ".xlsx", ".pptx"};
  const std::string path = fuzz::scratch_path(kExtensions[data[0] % 3]);
  fuzz::write_file(path, std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));
  fuzz::answered([&] {
    const officecli::Package package = officecli::Package::open(path);
    switch (officecli::kind_of(path)) {
      case officecli::Kind::word: officecli::describe_word(package); break;
      case officecli::Kind::workbook: officecli::describe_workbook(package, std::nullopt); break;
      case officecli::Kind::slides: officecli::describe_slides(package, 2); break;
    }
  });
  ::unlink(path.c_str());
  return 0;
}
