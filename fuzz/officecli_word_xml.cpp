// The Word reader and the whole way of an add on a main part of any bytes:
// the input is the part, put into a blank document. An add that answers
// success must leave a document that reads back as it did before.

#include "fuzz_file.hpp"
#include "word_reader.hpp"
#include "word_writer.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = fuzz::scratch_path(".docx");
  fuzz::write_with_part(path, "word/document.xml", std::string_view(reinterpret_cast<const char*>(data), size));
  const bool readable = fuzz::answered([&] { officecli::describe_word(officecli::Package::open(path)); });
  const bool added = fuzz::answered([&] {
    officecli::Package package = officecli::Package::open(path);
    officecli::add_to_word(package, "/body", fuzz::paragraph_request("added"));
    package.save();
  });
  // A document that read before an add that answered success reads after it:
  // a ToolError here is a finding.
  if (readable && added) officecli::describe_word(officecli::Package::open(path));
  ::unlink(path.c_str());
  return 0;
}
