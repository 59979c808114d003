/*
 * Reads the pixel width and height of a PNG, GIF, BMP or JPEG picture from the fixed header fields
 * of its format, chosen by the leading signature bytes. Every result passes through checked, so a
 * size of zero or one above 100000 on either side gives nothing.
 */
#include "commands/office/image_size.hpp"

#include <cstdint>

namespace inkpress::office {
namespace {

// Reads count bytes from at as an unsigned number, most significant first. The caller must have
// checked that at + count fits in bytes.
std::uint32_t big_endian(std::string_view bytes, std::size_t at, int count) {
  std::uint32_t value = 0;
  for (int i = 0; i < count; ++i) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

std::uint32_t little_endian(std::string_view bytes, std::size_t at, int count) {
  std::uint32_t value = 0;
  for (int i = count - 1; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

// Rejects a zero side and sides above 100000, which also keeps both values inside int.
std::optional<PixelSize> checked(std::uint32_t width, std::uint32_t height) {
  if (width == 0 || height == 0 || width > 100000 || height > 100000) return std::nullopt;
  return PixelSize{static_cast<int>(width), static_cast<int>(height)};
}

std::optional<PixelSize> jpeg_size(std::string_view bytes) {
  // Starts after the two-byte start-of-image marker. Each step reads a marker and its two-byte
  // segment length.
  std::size_t at = 2;
  // Requiring at + 9 < size keeps the width bytes at at + 7 and at + 8 inside the input.
  while (at + 9 < bytes.size()) {
    if (static_cast<unsigned char>(bytes[at]) != 0xFF) return std::nullopt;
    const auto marker = static_cast<unsigned char>(bytes[at + 1]);
    // A repeated 0xFF is fill before the real marker, so the scan moves one byte and tries again.
    if (marker == 0xFF) {
      ++at;
      continue;
    }
    // Start-of-frame markers hold the size; C4, C8 and CC are other tables.
    if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC)
      return checked(big_endian(bytes, at + 7, 2), big_endian(bytes, at + 5, 2));
    // The length counts itself but not the marker, so a segment at 2 with length 16 moves the scan
    // to 20.
    at += 2 + big_endian(bytes, at + 2, 2);
  }
  return std::nullopt;
}

}  // namespace

std::optional<PixelSize> image_pixel_size(std::string_view bytes) {
  if (bytes.size() >= 24 && bytes.starts_with("\x89PNG\r\n\x1A\n"))
    return checked(big_endian(bytes, 16, 4), big_endian(bytes, 20, 4));
  if (bytes.size() >= 10 && (bytes.starts_with("GIF87a") || bytes.starts_with("GIF89a")))
    return checked(little_endian(bytes, 6, 2), little_endian(bytes, 8, 2));
  if (bytes.size() >= 26 && bytes.starts_with("BM")) {
    // BMP stores a signed height, and a negative one marks rows stored top-down, so only its
    // magnitude is the size.
    const auto height = static_cast<std::int32_t>(little_endian(bytes, 22, 4));
    return checked(little_endian(bytes, 18, 4), static_cast<std::uint32_t>(height < 0 ? -height : height));
  }
  if (bytes.size() >= 4 && bytes.starts_with("\xFF\xD8\xFF")) return jpeg_size(bytes);
  return std::nullopt;
}

}  // namespace inkpress::office
