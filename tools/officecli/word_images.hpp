#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace officecli {

// An image to embed: its bytes, the extension and content type of its
// format, and its size in pixels.
struct Picture {
  std::string bytes;
  std::string extension;
  std::string content_type;
  long width = 0;
  long height = 0;
};

// The image a file path or a base64 "data:" address holds; nothing when it
// cannot be read or is not a PNG, JPEG, GIF or BMP image whose size its
// header gives.
std::optional<Picture> read_picture(const std::string& source);

}  // namespace officecli
