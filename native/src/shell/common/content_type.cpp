/*
 * Maps a path's extension, as lower_extension gives it, to a media type by searching two fixed
 * tables. content_type_for searches the page files first, then the images, and falls back to the
 * generic binary type. image_content_type_for searches only the image table and answers nullopt
 * for anything else, so non-images are never given a type.
 */
#include "shell/common/content_type.hpp"

#include <array>
#include <string>
#include <utility>

#include "shell/common/uri_text.hpp"

namespace inkpress::shell {
namespace {

using Entry = std::pair<std::string_view, std::string_view>;

constexpr std::array<Entry, 10> kImageTypes = {{
    {"png", "image/png"},
    {"jpg", "image/jpeg"},
    {"jpeg", "image/jpeg"},
    {"gif", "image/gif"},
    {"webp", "image/webp"},
    {"svg", "image/svg+xml"},
    {"bmp", "image/bmp"},
    {"ico", "image/x-icon"},
    {"avif", "image/avif"},
    {"apng", "image/apng"},
}};

constexpr std::array<Entry, 11> kPageTypes = {{
    {"html", "text/html"},
    {"js", "text/javascript"},
    {"mjs", "text/javascript"},
    {"css", "text/css"},
    {"json", "application/json"},
    {"map", "application/json"},
    {"txt", "text/plain"},
    {"woff2", "font/woff2"},
    {"woff", "font/woff"},
    {"ttf", "font/ttf"},
    {"wasm", "application/wasm"},
}};

// A linear scan in which the first matching entry wins; the tables are small enough that this
// costs nothing.
template <std::size_t N>
std::optional<std::string_view> lookup(const std::array<Entry, N>& table, const std::string& extension) {
  for (const auto& [known, type] : table)
    if (known == extension) return type;
  return std::nullopt;
}

}  // namespace

std::string_view content_type_for(std::string_view path) {
  const std::string extension = lower_extension(path);
  // Page types are tried before image types, so an extension added to both tables would get its
  // page type. Example: an extension of "png" misses the page table and yields "image/png".
  if (auto type = lookup(kPageTypes, extension)) return *type;
  if (auto type = lookup(kImageTypes, extension)) return *type;
  return "application/octet-stream";
}

std::optional<std::string_view> image_content_type_for(std::string_view path) {
  return lookup(kImageTypes, lower_extension(path));
}

}  // namespace inkpress::shell
