// The PowerPoint export's layout: Markdown laid out as slides, each block
// measured and placed; and the Excel export's tables.

#include <cstdint>
#include <string_view>

#include "commands/office/sheet_tables.hpp"
#include "commands/office/slides.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view markdown(reinterpret_cast<const char*>(data), size);
  // Pictures are looked up in a folder that does not exist: the layout, not the disk, is under test.
  inkpress::office::plan_slides(markdown, "/nonexistent-inkpress-fuzz");
  inkpress::office::extract_tables(markdown);
  return 0;
}
