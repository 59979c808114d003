/*
 * Finds an embedded file by its exact path and decompresses it with Brotli into a buffer of its
 * recorded size.
 */
#include "shell/common/embedded_files.hpp"

#include <brotli/decode.h>

namespace inkpress::shell {

// A linear search that gives nullptr when no path matches.
const EmbeddedFile* find_embedded(EmbeddedFiles files, std::string_view path) {
  for (const auto& file : files)
    if (file.path == path) return &file;
  return nullptr;
}

Result<std::string> inflate(const EmbeddedFile& file) {
  std::string bytes(file.size, '\0');
  std::size_t decoded_size = file.size;
  const auto status = BrotliDecoderDecompress(file.compressed_size, file.data, &decoded_size,
                                              reinterpret_cast<std::uint8_t*>(bytes.data()));
  // A decoder failure and an output of any size other than the recorded one are both reported as
  // damage, so a truncated copy is never returned.
  if (status != BROTLI_DECODER_RESULT_SUCCESS || decoded_size != file.size)
    return fail("The program's copy of '" + std::string(file.path) + "' is damaged");
  return bytes;
}

}  // namespace inkpress::shell
