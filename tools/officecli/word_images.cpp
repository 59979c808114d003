/*
 * Turns a file path or a base64 "data:" address into a Picture. source_bytes fetches the bytes.
 * read_picture identifies the format by its leading signature, reads the pixel size from the
 * header, and rejects unknown formats and sizes that are not positive. The byte readers build
 * integers from unsigned bytes, in either byte order.
 */
#include "word_images.hpp"

#include <cstdlib>
#include <fstream>
#include <iterator>

namespace officecli {
namespace {

// A larger file is not an image anyone puts in a document.
constexpr std::size_t kLargestPicture = std::size_t{64} << 20;

unsigned byte_at(std::string_view bytes, std::size_t at) { return static_cast<unsigned char>(bytes[at]); }
long big_endian16(std::string_view b, std::size_t at) { return static_cast<long>(byte_at(b, at) << 8 | byte_at(b, at + 1)); }
long big_endian32(std::string_view b, std::size_t at) { return big_endian16(b, at) << 16 | big_endian16(b, at + 2); }
long little_endian16(std::string_view b, std::size_t at) { return static_cast<long>(byte_at(b, at) | byte_at(b, at + 1) << 8); }
long little_endian32(std::string_view b, std::size_t at) { return little_endian16(b, at) | little_endian16(b, at + 2) << 16; }

// Accepts both the standard and the URL-safe alphabets, and skips padding and whitespace wherever
// they appear. Each digit adds six bits, and a byte is emitted as soon as eight bits are pending.
// So four digits give three bytes, and two digits give one byte with four bits dropped.
std::optional<std::string> base64_decoded(std::string_view text) {
  std::string out;
  unsigned value = 0;
  int bits = 0;
  for (char c : text) {
    int digit;
    if (c >= 'A' && c <= 'Z') digit = c - 'A';
    else if (c >= 'a' && c <= 'z') digit = c - 'a' + 26;
    else if (c >= '0' && c <= '9') digit = c - '0' + 52;
    else if (c == '+' || c == '-') digit = 62;
    else if (c == '/' || c == '_') digit = 63;
    else if (c == '=' || c == ' ' || c == '\n' || c == '\r' || c == '\t') continue;
    else return std::nullopt;
    value = value << 6 | static_cast<unsigned>(digit);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out += static_cast<char>(value >> bits & 0xFF);
    }
  }
  return out;
}

std::optional<std::string> source_bytes(const std::string& source) {
  if (source.rfind("data:", 0) == 0) {
    const auto comma = source.find(',');
    // "data:" plus ";base64" is twelve characters, so the comma must sit at index 12 or later with
    // ";base64" right before it, as in "data:;base64," where it is exactly 12.
    if (comma == std::string::npos || comma < 12 || source.compare(comma - 7, 7, ";base64") != 0) return std::nullopt;
    return base64_decoded(std::string_view(source).substr(comma + 1));
  }
  std::ifstream file(source, std::ios::binary);
  if (!file) return std::nullopt;
  std::string bytes;
  char buffer[65536];
  // The gcount test keeps the last, partial chunk. Reading stops as soon as the total passes
  // kLargestPicture.
  while (file.read(buffer, sizeof buffer) || file.gcount() > 0) {
    bytes.append(buffer, static_cast<std::size_t>(file.gcount()));
    if (bytes.size() > kLargestPicture) return std::nullopt;
  }
  return bytes;
}

// The size a JPEG's first frame header gives.
bool jpeg_size(std::string_view b, Picture& picture) {
  // Starts after the start-of-image marker. A segment is 0xFF, a marker byte and a big-endian
  // length that counts its own two bytes, so the next segment begins 2 + length further on. Extra
  // 0xFF fill bytes are stepped over one at a time.
  std::size_t at = 2;
  while (at + 9 < b.size()) {
    if (byte_at(b, at) != 0xFF) return false;
    const unsigned marker = byte_at(b, at + 1);
    if (marker == 0xFF) {
      ++at;
      continue;
    }
    // Frame markers are 0xC0 to 0xCF except 0xC4, 0xC8 and 0xCC. A frame header holds the length,
    // one precision byte, then height and width.
    const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (frame) {
      picture.height = big_endian16(b, at + 5);
      picture.width = big_endian16(b, at + 7);
      return true;
    }
    at += 2 + static_cast<std::size_t>(big_endian16(b, at + 2));
  }
  return false;
}

}  // namespace

std::optional<Picture> read_picture(const std::string& source) {
  auto bytes = source_bytes(source);
  if (!bytes) return std::nullopt;
  Picture picture;
  const std::string_view b = *bytes;
  if (b.size() > 24 && b.substr(0, 8) == "\x89PNG\r\n\x1a\n") {
    picture = {{}, "png", "image/png", big_endian32(b, 16), big_endian32(b, 20)};
  } else if (b.size() > 4 && byte_at(b, 0) == 0xFF && byte_at(b, 1) == 0xD8) {
    picture = {{}, "jpeg", "image/jpeg"};
    if (!jpeg_size(b, picture)) return std::nullopt;
  } else if (b.size() > 10 && (b.substr(0, 6) == "GIF87a" || b.substr(0, 6) == "GIF89a")) {
    picture = {{}, "gif", "image/gif", little_endian16(b, 6), little_endian16(b, 8)};
  } else if (b.size() > 26 && b.substr(0, 2) == "BM") {
    // A negative height, as top-down BMPs store it, counts by its magnitude.
    picture = {{}, "bmp", "image/bmp", little_endian32(b, 18), std::abs(static_cast<int>(little_endian32(b, 22)))};
  } else {
    return std::nullopt;
  }
  if (picture.width <= 0 || picture.height <= 0) return std::nullopt;
  picture.bytes = std::move(*bytes);
  return picture;
}

}  // namespace officecli
