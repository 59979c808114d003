#pragma once

// The pixel size of a picture file, read from its header, so that a slide
// can place it at its own proportions.

#include <optional>
#include <string_view>

namespace inkpress::office {

struct PixelSize {
  int width = 0;
  int height = 0;
};

// PNG, JPEG, GIF and BMP; nothing for any other bytes or a damaged header.
std::optional<PixelSize> image_pixel_size(std::string_view bytes);

}  // namespace inkpress::office
