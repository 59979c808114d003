/*
 * Reads and writes text files kept in a named encoding, converting between their bytes and UTF-8
 * through text_encoding, while platform calls do the file work and report the file's state. A read
 * normalizes the encoding name first, so an unknown name fails before the file is touched. A write
 * encodes the whole text before it calls the checked write.
 */
#include "commands/files/encoded_files.hpp"

#include "commands/files/path_text.hpp"
#include "commands/files/text_encoding.hpp"
#include "platform/file_io.hpp"

namespace inkpress::files {

void to_json(Json& out, const EncodedFile& file) {
  out = Json{{"content", file.content},
             {"encoding", file.encoding},
             {"roundTrip", file.round_trip},
             {"state", state_json(file.state)}};
}

Result<EncodedFile> read_file_in_encoding(const std::string& path, const std::string& encoding) {
  const auto failed = [&](const std::string& reason) { return fail("Failed to read file " + quoted_path(path) + ": " + reason); };
  auto name = encoding_name(encoding);
  if (!name) return failed(name.error());
  auto read = platform::read_file_with_state(path);
  if (!read) return failed(read.error());
  auto text = decode_text(read->content, *name);
  if (!text) return failed(text.error());
  // Encoding the decoded text again and comparing the bytes sets round_trip; a failed re-encoding
  // also counts as no round trip.
  const auto again = encode_text(*text, *name);
  const bool round_trip = again && *again == read->content;
  return EncodedFile{std::move(*text), std::move(*name), round_trip, read->state};
}

Result<Json> write_file_in_encoding(const std::string& path, const std::string& content, const std::string& encoding,
                                    const std::optional<platform::ExpectedFile>& expected) {
  const auto failed = [&](const std::string& reason) { return fail("Failed to write file " + quoted_path(path) + ": " + reason); };
  auto bytes = encode_text(content, encoding);
  if (!bytes) return failed(bytes.error());
  auto written = platform::write_file_checked(path, *bytes, expected);
  if (!written) return failed(written.error());
  return state_json(*written);
}

}  // namespace inkpress::files
