#pragma once

// A file's state as the interface keeps it between a read and a later checked
// write of the file:
//   {"exists": true, "identity": "<device>:<inode>", "size": <bytes>,
//    "modified": "<seconds>.<nanoseconds>", "hash": "<16 hex digits>"}
// or {"exists": false} for no file. The interface compares them whole.

#include <optional>

#include "lib/decode.hpp"
#include "lib/json.hpp"
#include "lib/result.hpp"
#include "platform/file_state.hpp"

namespace inkpress::files {

Json state_json(const std::optional<platform::FileState>& state);
Result<platform::ExpectedFile> expected_file_from_json(const Json& value);

}  // namespace inkpress::files

namespace inkpress::decode {

template <>
struct Decoder<platform::ExpectedFile> {
  static Result<platform::ExpectedFile> read(const Json& value) { return files::expected_file_from_json(value); }
};

}  // namespace inkpress::decode
