#pragma once

// Documents kept in an encoding other than UTF-8: read as UTF-8 text and
// written back in their own encoding (see text_encoding.hpp). The file's state
// comes with each (see file_state_json.hpp), so a save in an encoding checks,
// as every save does, that nobody changed the file since.

#include <optional>
#include <string>

#include "commands/files/file_state_json.hpp"
#include "lib/json.hpp"
#include "lib/result.hpp"
#include "platform/file_state.hpp"

namespace inkpress::files {

struct EncodedFile {
  std::string content;   // UTF-8
  std::string encoding;  // the standard name of the encoding it was read in
  // Whether writing the content unchanged gives back the very bytes read: not
  // so where the encoding has two forms of one character.
  bool round_trip = false;
  platform::FileState state;
};

// {"content", "encoding", "roundTrip", "state"}
void to_json(Json& out, const EncodedFile& file);

Result<EncodedFile> read_file_in_encoding(const std::string& path, const std::string& encoding);

// Replaces the file atomically with the text in `encoding` and yields its new
// state; with `expected` only while the file is still in that state. A
// character the encoding cannot hold fails before anything is written.
Result<Json> write_file_in_encoding(const std::string& path, const std::string& content, const std::string& encoding,
                                    const std::optional<platform::ExpectedFile>& expected);

}  // namespace inkpress::files
