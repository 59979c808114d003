#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "lib/result.hpp"

namespace inkpress::shell {

// A file compiled into the program, Brotli-compressed at build time by
// inkpress-embed (see embed/embed_files.cpp).
struct EmbeddedFile {
  std::string_view path;  // relative, with "/" separators: "assets/index.js"
  const unsigned char* data;
  std::size_t compressed_size;
  std::size_t size;
};

using EmbeddedFiles = std::span<const EmbeddedFile>;

const EmbeddedFile* find_embedded(EmbeddedFiles files, std::string_view path);

// The file's original bytes.
Result<std::string> inflate(const EmbeddedFile& file);

}  // namespace inkpress::shell
