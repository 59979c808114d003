#pragma once

// Case and character helpers over UTF-8 text. Full Unicode lower-casing comes
// from ICU (root locale, so the result does not depend on the user's
// language); pure ASCII text is lowered without it.

#include <unicode/edits.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace inkpress::search {

bool is_ascii(std::string_view bytes);

// Full Unicode lower-casing of valid UTF-8; may change byte lengths ("İ" has
// two bytes, its lower case three).
std::string lower_case(std::string_view text);

// A text lowered as lower_case does, which also knows which bytes of the
// original each part of the lowered text comes from.
class LoweredText {
 public:
  explicit LoweredText(std::string_view text);

  const std::string& text() const { return lowered_; }

  // The range of the original text whose lowering makes up [start, end) of
  // the lowered text (start < end): whole characters, grown to take in every
  // character of which the range holds a part ("i" in the lowering of "İ",
  // "i" and a combining dot, comes from the whole "İ").
  std::pair<std::size_t, std::size_t> source_range(std::size_t start, std::size_t end) const;

 private:
  icu::Edits edits_;  // empty for ASCII text, which lowers byte for byte
  std::string lowered_;
};

inline bool is_ascii_word_byte(unsigned char byte) {
  return (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9') || byte == '_';
}

inline bool is_continuation_byte(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// Byte length of the character whose first byte is `lead` (valid UTF-8).
inline std::size_t utf8_length(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead < 0xE0) return 2;
  if (lead < 0xF0) return 3;
  return 4;
}

// Characters outside ASCII whose lower case holds ASCII bytes (KELVIN SIGN
// lowers to "k"), as UTF-8. Only through them can a line that does not hold
// an ASCII text, ignoring ASCII case, hold it once lowered.
const std::vector<std::string>& non_ascii_lowering_to_ascii();

// Whether the character is its own lower case and no other character lowers
// to anything containing it (most CJK characters): a lowered line holds it
// only where the line itself does.
bool lowers_only_from_itself(char32_t character);

}  // namespace inkpress::search
