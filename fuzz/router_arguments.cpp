// The router's reading of a command's arguments from any JSON: every type a
// command reads, by key, paths included.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lib/args.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto args = inkpress::Json::parse(std::string_view(reinterpret_cast<const char*>(data), size), nullptr, false);
  if (args.is_discarded()) return 0;
  const inkpress::ArgReader reader("fuzz", args);
  (void)reader.read<std::string>("path");
  (void)reader.read<std::string>("query");
  (void)reader.read<std::optional<std::string>>("outputPath");
  (void)reader.read<bool>("caseSensitive");
  (void)reader.read<std::uint32_t>("maxResults");
  (void)reader.read<std::optional<double>>("timeout");
  (void)reader.read<std::vector<std::string>>("paths");
  (void)reader.read<std::optional<std::vector<std::string>>>("extensions");
  (void)reader.read<inkpress::Json>("request");
  inkpress::decode::describe(args);
  return 0;
}
