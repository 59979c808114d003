#include "lib/utf8.hpp"

#include <gtest/gtest.h>

namespace inkpress {
namespace {

TEST(Utf8, ValidityFollowsTheStrictRules) {
  struct Case {
    std::string bytes;
    bool valid;
  };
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
  EXPECT_EQ(to_valid_utf8("caf\xE9.md"), "caf\xEF\xBF\xBD.md");
  EXPECT_EQ(to_valid_utf8("ok 中"), "ok 中");
}

}  // namespace
}  // namespace inkpress
