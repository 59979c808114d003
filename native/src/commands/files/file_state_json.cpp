/*
 * Converts platform::FileState to and from the JSON record the interface holds between a read and
 * a checked write. Device, inode, modification time and hash travel as text and are parsed back
 * strictly, so a record that does not come back exactly is refused.
 */
#include "commands/files/file_state_json.hpp"

#include <charconv>
#include <cinttypes>
#include <cstdio>
#include <string>
#include <string_view>

namespace inkpress::files {
namespace {

template <class T>
bool parse_number(std::string_view text, T& out, int base = 10) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out, base);
  // A value counts only if the whole text is consumed, so "12a" and "" both fail.
  return error == std::errc() && end == text.data() + text.size() && !text.empty();
}

// "<a><separator><b>", both numbers.
template <class A, class B>
bool parse_pair(std::string_view text, char separator, A& a, B& b) {
  const auto at = text.find(separator);
  // Splits at the first separator, so "1:2:3" fails because "2:3" is not a whole number.
  return at != std::string_view::npos && parse_number(text.substr(0, at), a) && parse_number(text.substr(at + 1), b);
}

std::string hex_of(std::uint64_t value) {
  char digits[17];
  // Sixteen zero-padded hex digits plus the terminating NUL fill the 17 chars; 255 gives
  // "00000000000000ff".
  std::snprintf(digits, sizeof digits, "%016" PRIx64, value);
  return digits;
}

}  // namespace

Json state_json(const std::optional<platform::FileState>& state) {
  if (!state) return Json{{"exists", false}};
  // Nanoseconds are not padded: 100 s and 5 ns give "100.5", which parse_pair reads back as the
  // same two integers, not as a decimal fraction.
  return Json{{"exists", true},
              {"identity", std::to_string(state->device) + ":" + std::to_string(state->inode)},
              {"size", state->size},
              {"modified", std::to_string(state->modified_seconds) + "." + std::to_string(state->modified_nanoseconds)},
              {"hash", hex_of(state->content_hash)}};
}

Result<platform::ExpectedFile> expected_file_from_json(const Json& value) {
  decode::RecordReader in(value, "FileState");
  bool exists = false;
  in.field("exists", exists);
  if (auto done = in.finish(); !done) return done.failure();
  // A record of no file yields an empty ExpectedFile, and none of the other fields are read.
  if (!exists) return platform::ExpectedFile{};

  std::string identity, modified, hash;
  double size = 0;
  in.field("identity", identity);
  in.field("size", size);
  in.field("modified", modified);
  in.field("hash", hash);
  if (auto done = in.finish(); !done) return done.failure();
  platform::FileState state;
  state.size = static_cast<std::uint64_t>(size);
  if (!parse_pair(identity, ':', state.device, state.inode) ||
      !parse_pair(modified, '.', state.modified_seconds, state.modified_nanoseconds) ||
      !parse_number(hash, state.content_hash, 16) || size < 0 || static_cast<double>(state.size) != size)
    return fail("invalid value: a file state was expected");
  return platform::ExpectedFile{state};
}

}  // namespace inkpress::files
