/*
 * Checks the UTF-8 helpers: strict validity, replacement of ill-formed bytes by U+FFFD, and
 * trimming of Unicode white space at the two ends of a text only.
 */
#include "lib/utf8.hpp"

#include <gtest/gtest.h>

namespace inkpress {
namespace {

TEST(Utf8, ValidityFollowsTheStrictRules) {
  struct Case {
    std::string bytes;
    bool valid;
  };
  // The text is valid only when every sequence is well formed. A lone Latin-1 byte, an overlong
  // form, an encoded surrogate, a code point above U+10FFFF or a sequence cut off at the end
  // fails. An embedded NUL is valid; the explicit length of 12 keeps it inside the string.
  const Case cases[] = {
      {"", true},
      {"plain ascii text, long enough for the eight-byte path", true},
      {"中文abc", true},
      {"emoji \xF0\x9F\x98\x80 here", true},
      {"latin-1 caf\xE9", false},
      {"overlong \xC0\xAF", false},
      {"surrogate \xED\xA0\x80", false},
      {"too large \xF4\x90\x80\x80", false},
      {"cut short \xE4\xB8", false},
      {std::string("nul \0 inside", 12), true},
  };
  for (const auto& c : cases) EXPECT_EQ(is_valid_utf8(c.bytes), c.valid) << c.bytes;
}

TEST(Utf8, IllFormedSequencesBecomeReplacementCharacters) {
  // The lone byte 0xE9 becomes EF BF BD, the three-byte encoding of U+FFFD, while the rest of the
  // name and valid text stay byte for byte.
  EXPECT_EQ(to_valid_utf8("caf\xE9.md"), "caf\xEF\xBF\xBD.md");
  EXPECT_EQ(to_valid_utf8("ok 中"), "ok 中");
}

TEST(Utf8, TrimmingRemovesUnicodeWhiteSpaceAtBothEndsOnly) {
  struct Case {
    std::string text;
    std::string trimmed;
  };
  const Case cases[] = {
      {"", ""},
      {" \t\r\n ", ""},
      {"\n  message\n", "message"},
      {"1.2.3\r\n", "1.2.3"},
      {"\xE3\x80\x80全角空格\xE3\x80\x80", "全角空格"},   // U+3000 on both sides
      {"\xC2\xA0nbsp\xC2\xA0", "nbsp"},                   // U+00A0
      {"inner  space\tstays", "inner  space\tstays"},
      {"\xFF bad byte \xFE", "\xFF bad byte \xFE"},     // ill-formed bytes are not white space
  };
  for (const auto& c : cases) EXPECT_EQ(trim_white_space(c.text), c.trimmed) << c.text;
}

}  // namespace
}  // namespace inkpress
