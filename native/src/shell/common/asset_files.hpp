#pragma once

#include <string>
#include <string_view>

#include "lib/result.hpp"

namespace inkpress::shell {

struct AssetFile {
  std::string bytes;
  std::string content_type;
};

// Serves "asset://localhost/<percent-encoded path>": the local file at that
// path, read-only, and only when its extension names an image type. Anything
// else (another host, a text file, a folder, a device) is refused with a text
// saying why. A relative path resolves against the working folder.
Result<AssetFile> load_asset(std::string_view uri);

}  // namespace inkpress::shell
