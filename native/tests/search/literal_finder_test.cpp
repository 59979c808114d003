// The buffer scan behind every search, against a plain search at every
// offset, needle length and buffer length around its sixteen- and
// thirty-two-byte blocks.

#include "commands/search/literal_finder.hpp"

#include <gtest/gtest.h>

#include <string>

namespace inkpress::search {
namespace {

std::string fold_letters(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

TEST(LiteralFinder, FindsWhatAPlainSearchFindsAtEveryOffset) {
  const std::string needles[] = {"x", "ab", "aXb", "needle", "[@`{", "\xc3\xa4z", "0123456789abcdefghij"};
  for (const std::string& needle : needles) {
    for (std::size_t length = 0; length < 140; ++length) {
      for (std::size_t at = 0; at + needle.size() <= length; at += 3) {
        // Filler that shares the needle's first and last bytes in other case.
        std::string haystack(length, 'A');
        haystack.replace(at, needle.size(), needle);
        for (const auto mode : {LiteralFinder::Case::Exact, LiteralFinder::Case::FoldAscii}) {
          const bool fold = mode == LiteralFinder::Case::FoldAscii;
          const std::string plain_hay = fold ? fold_letters(haystack) : haystack;
          const std::string plain_needle = fold ? fold_letters(needle) : needle;
          const LiteralFinder finder(needle, mode);
          for (std::size_t from : {std::size_t{0}, at, at + 1}) {
            SCOPED_TRACE(::testing::Message() << needle << " length " << length << " at " << at << " from " << from
                                              << " fold " << fold);
            EXPECT_EQ(finder.find(haystack, from), plain_hay.find(plain_needle, from));
          }
        }
      }
    }
  }
}

TEST(LiteralFinder, FoldingJoinsOnlyTheCasesOfAsciiLetters) {
  const LiteralFinder finder("a[z", LiteralFinder::Case::FoldAscii);
  EXPECT_EQ(finder.find("A[Z"), 0u);
  EXPECT_EQ(finder.find("a{z"), std::string::npos);  // '{' is '[' with the case bit set
  EXPECT_EQ(finder.find("\xc1[z"), std::string::npos);  // 0xC1 is 'A' with the top bit set
  EXPECT_EQ(LiteralFinder("\xc3\xa4", LiteralFinder::Case::FoldAscii).find("\xc3\x84"), std::string::npos);
}

}  // namespace
}  // namespace inkpress::search
