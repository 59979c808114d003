// The import's turning of the tool's JSON into Markdown, on any JSON (and
// the presentation's, which takes the answer as text).

#include <cstdint>
#include <string_view>

#include "commands/office/json_markdown.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  using inkpress::office::ToolJson;
  const ToolJson value = ToolJson::parse(text, nullptr, false);
  if (!value.is_discarded()) inkpress::office::json_to_markdown(value);
  inkpress::office::presentation_to_markdown(text);
  return 0;
}
