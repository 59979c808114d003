// Applying matches to a file's text: right to left, each against the line as
// the previous replacement left it, terminators untouched.

#include "commands/search/replacement.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "commands/search/matcher.hpp"
#include "commands/search/text_case.hpp"
#include "reference_search.hpp"

namespace inkpress::search {
namespace {

// Whole-word matching is always off here, so the replacement tests look only at case.
SearchOptions options(std::string query, bool case_sensitive) {
  return SearchOptions{std::move(query), case_sensitive, false, {}};
}

// Finds matches with a Matcher over the whole text and hands every line's ranges to
// replace_matches in one call.
ReplacedText replace_all(std::string_view text, const SearchOptions& o, std::string_view replacement) {
  return replace_matches(text, Matcher(o).find(text), replacement);
}

TEST(Replacement, RewritesEveryMatchAndKeepsTerminators) {
  struct Case {
    const char* name;
    std::string text;
    SearchOptions options;
    std::string replacement;
    std::string expected;
    std::size_t applied;
  };
  // "applied" counts the ranges actually spliced, which can be fewer than the ranges found. For
  // "aaaa\n" with "aa" replaced by "", the range at 2 gives "aa\n". The range 1..3 then exceeds
  // the two-byte line and is skipped. The range 0..2 gives "\n", so two are applied. In "aaa\r\n",
  // replacing 1..3 by "\r" leaves the line as "a\r", so 0..2 still fits and gives "\r\r\n".
  const Case cases[] = {
      {"overlapping", "aaaa", options("aa", true), "X", "X", 3},
      {"overlapping, dropped", "aaaa\n", options("aa", true), "", "\n", 2},
      {"one character", "aaa", options("a", true), "b", "bbb", 3},
      {"empty replacement", "one two one\n", options("one", true), "", " two \n", 2},
      {"\\r\\n lines", "foo a\r\nb foo\r\nfoo\n", options("foo", true), "bar", "bar a\r\nb bar\r\nbar\n", 3},
      {"mixed terminators", "x\r\nx\nx", options("x", true), "yy", "yy\r\nyy\nyy", 3},
      {"any case", "Say HELLO and hello", options("hello", false), "bye", "Say bye and bye", 2},
      {"multibyte around", "中x文x\n", options("x", true), "éé", "中éé文éé\n", 2},
      {"longer replacement", "ab ab", options("ab", true), "abab", "abab abab", 2},
      // Each occurrence rewritten at its own place, once, whatever the length.
      {"beyond ASCII case", "Ärger x\n", options("ärger", false), "Wut", "Wut x\n", 1},
      {"two spellings", "Un CAFÉ ici et un café", options("café", false), "chocolat",
       "Un chocolat ici et un chocolat", 2},
      {"lowering adds a character", "İstanbul is", options("i", false), "[i]", "[i]stanbul [i]s", 2},
      {"lowering changes lengths", "ȺȺ hello", options("HELLO", false), "bye bye", "ȺȺ bye bye", 1},
      // A replacement holding "\n" ends the line early; later ranges must fit
      // in what is left of it.
      {"newline inserted", "aXbX\n", options("X", true), "\n", "a\nb\n\n", 2},
      {"newline cuts overlap", "aaa\n", options("aa", true), "\n", "a\n\n", 1},
      // A "\r" brought before the "\n" joins the terminator.
      {"carriage return joins", "aaa\n", options("aa", true), "\r", "a\r\n", 1},
      {"carriage return in \\r\\n line", "aaa\r\n", options("aa", true), "\r", "\r\r\n", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ReplacedText out = replace_all(c.text, c.options, c.replacement);
    EXPECT_EQ(out.text, c.expected);
    EXPECT_EQ(out.applied, c.applied);
  }
}

TEST(Replacement, ARangeGivenTwiceIsOneOccurrence) {
  const std::string text = "Un café\n";
  const std::vector<LineMatches> lines = {{1, 0, std::string_view(text).substr(0, 8), {{0, 0}, {3, 8}, {3, 8}}}};
  const ReplacedText out = replace_matches(text, lines, "chocolat");
  EXPECT_EQ(out.text, "Un chocolat\n");
  EXPECT_EQ(out.applied, 1u);
}

TEST(Replacement, AgreesWithTheStepByStepRulesOnRandomText) {
  // Pieces include characters whose lowering changes length or lands on ASCII, so ranges that come
  // from lowered text get exercised.
  const std::vector<std::string> pieces = {"a", "a", "A", "b", " ", "\n", "\r\n", "\r", "ä", "Ä", "é", "É",
                                           "中", "ab", "İ", "i", "Ⱥ", "Σ", "ς", "ẞ", "ß", "\u212A", "k"};
  // Longer than what they replace, too: a range applied twice, or at a
  // place it did not match, shows in the text.
  const std::vector<std::string> replacements = {"",    "X",  "a",        "aa",        "\n", "\r",
                                                 "\r\n", "ä", "x\ny",    "chocolat", "[i]",
                                                 "a much longer replacement, ÄÖÜ and 中文"};
  // A fixed seed makes every round repeat exactly from run to run.
  std::mt19937 random(7);
  auto pick = [&](std::size_t count) {
    std::string out;
    for (std::size_t i = 0; i < count; ++i) out += pieces[random() % pieces.size()];
    return out;
  };
  for (int round = 0; round < 6000; ++round) {
    const std::string text = pick(random() % 60);
    const std::string query = pick(1 + random() % 3);
    const std::string with = replacements[random() % replacements.size()];
    const SearchOptions o = options(query, random() % 2 == 0);
    SCOPED_TRACE(::testing::Message() << "query '" << query << "' case " << o.case_sensitive << " by '" << with
                                      << "' in '" << text << "'");
    // Only the resulting text is compared with the step-by-step reference, not the applied count.
    ASSERT_EQ(replace_all(text, o, with).text, reference::replace(text, reference::matches(text, o), with));
  }
}

}  // namespace
}  // namespace inkpress::search
