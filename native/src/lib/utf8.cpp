/*
 * UTF-8 helpers built on ICU's macros. Validation skips ASCII runs eight bytes at a time and
 * decodes the rest strictly. Repair re-encodes each decoded code point, putting U+FFFD where a
 * sequence is ill-formed. Trimming walks code points in from both ends. Counting and cutting by
 * characters treat every byte that is not a continuation byte as the start of a character.
 */
#include "lib/utf8.hpp"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace inkpress {
namespace {

// Length of the leading run of ASCII bytes, eight at a time.
std::size_t ascii_prefix(const char* data, std::size_t size) {
  std::size_t i = 0;
  for (; i + 8 <= size; i += 8) {
    std::uint64_t word;
    std::memcpy(&word, data + i, 8);
    // A byte with its top bit set makes the word non-ASCII, and the byte loop below then finds
    // exactly where the run stops.
    if (word & 0x8080808080808080ULL) break;
  }
  while (i < size && static_cast<unsigned char>(data[i]) < 0x80) ++i;
  return i;
}

}  // namespace

bool is_valid_utf8(std::string_view bytes) {
  const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
  const auto size = static_cast<std::int32_t>(bytes.size());
  if (bytes.size() > static_cast<std::size_t>(INT32_MAX)) {
    // ICU's macros index with 32-bit integers; check huge inputs in slices
    // that end on a character boundary.
    std::size_t start = 0;
    while (start < bytes.size()) {
      std::size_t end = std::min(bytes.size(), start + (std::size_t{1} << 30));
      while (end < bytes.size() && (static_cast<unsigned char>(bytes[end]) & 0xC0) == 0x80) --end;
      if (end == start || !is_valid_utf8(bytes.substr(start, end - start))) return false;
      start = end;
    }
    return true;
  }
  std::int32_t i = 0;
  while (i < size) {
    i += static_cast<std::int32_t>(ascii_prefix(bytes.data() + i, bytes.size() - i));
    if (i >= size) break;
    UChar32 c;
    // U8_NEXT moves i past one sequence, or past the ill-formed bytes, and sets c negative for
    // those.
    U8_NEXT(data, i, size, c);
    if (c < 0) return false;
  }
  return true;
}

std::string to_valid_utf8(std::string_view bytes) {
  // Valid input is copied unchanged; only invalid input is decoded and re-encoded code point by
  // code point.
  if (is_valid_utf8(bytes)) return std::string(bytes);
  const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
  const auto size = static_cast<std::int32_t>(bytes.size());
  std::string out;
  out.reserve(bytes.size() + 8);
  std::int32_t i = 0;
  while (i < size) {
    UChar32 c;
    U8_NEXT_OR_FFFD(data, i, size, c);
    char buffer[U8_MAX_LENGTH];
    std::int32_t length = 0;
    U8_APPEND_UNSAFE(reinterpret_cast<std::uint8_t*>(buffer), length, c);
    out.append(buffer, static_cast<std::size_t>(length));
  }
  return out;
}

std::string_view trim_white_space(std::string_view text) {
  // ICU's macros index with 32-bit integers: look at most that far in from each end.
  constexpr std::size_t kWindow = INT32_MAX;
  const std::string_view head = text.substr(0, kWindow);
  const auto* data = reinterpret_cast<const std::uint8_t*>(head.data());
  const auto size = static_cast<std::int32_t>(head.size());
  std::int32_t start = 0;
  while (start < size) {
    std::int32_t next = start;
    UChar32 c;
    U8_NEXT(data, next, size, c);
    if (c < 0 || !u_isUWhiteSpace(c)) break;
    start = next;
  }
  text.remove_prefix(static_cast<std::size_t>(start));

  // The tail window starts after the trimmed prefix, so a text of only white space is already
  // empty here and keeps nothing.
  const std::string_view tail = text.substr(text.size() - std::min(text.size(), kWindow));
  const auto* tail_data = reinterpret_cast<const std::uint8_t*>(tail.data());
  std::int32_t end = static_cast<std::int32_t>(tail.size());
  while (end > 0) {
    std::int32_t previous = end;
    UChar32 c;
    U8_PREV(tail_data, 0, previous, c);
    if (c < 0 || !u_isUWhiteSpace(c)) break;
    end = previous;
  }
  text.remove_suffix(tail.size() - static_cast<std::size_t>(end));
  return text;
}

namespace {
bool is_continuation(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }
}  // namespace

std::size_t character_count(std::string_view text) {
  return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char b) { return !is_continuation(b); }));
}

std::string_view first_characters(std::string_view text, std::size_t count) {
  std::size_t end = 0;
  for (std::size_t seen = 0; end < text.size(); ++end) {
    // For "héllo" with count 2, the break comes at byte 3, where the "l" starts, so the result is
    // "hé".
    if (!is_continuation(text[end]) && seen++ == count) break;
  }
  return text.substr(0, end);
}

}  // namespace inkpress
