// The PowerPoint export's parsers: Markdown into slides, each slide's body
// into blocks, each block into the shape or table drawn for it; and the
// Excel export's tables.

#include <cstdint>
#include <string_view>

#include "commands/office/sheet_tables.hpp"
#include "commands/office/slides.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view markdown(reinterpret_cast<const char*>(data), size);
  for (const auto& slide : inkpress::office::parse_slides(markdown)) {
    inkpress::office::subtitle_shape(slide.body_lines);
    for (const auto& block : inkpress::office::parse_blocks(slide.body_lines)) inkpress::office::block_shape(block);
  }
  inkpress::office::extract_tables(markdown);
  return 0;
}
