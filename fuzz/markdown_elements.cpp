// The Word export's cutting of Markdown into elements.

#include <cstdint>
#include <string_view>

#include "commands/office/markdown_elements.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  inkpress::office::markdown_to_elements(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
