// Formulas as the Word export turns them into Office Math: any LaTeX text,
// converted or refused, never a crash.

#include <cstdint>
#include <string_view>

#include "word_math.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  officecli::latex_to_omml(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
