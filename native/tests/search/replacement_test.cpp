// Applying matches to a file's text: right to left, each against the line as
// the previous replacement left it, terminators untouched.

#include "commands/search/replacement.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "commands/search/matcher.hpp"
#include "commands/search/text_case.hpp"

namespace inkpress::search {
namespace {

SearchOptions options(std::string query, bool case_sensitive) {
  return SearchOptions{std::move(query), case_sensitive, false, {}};
}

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
      // Sound behaviour for matches the line could not place (0-0): left alone
      // rather than inserting the replacement at the start of the line.
      {"unplaced match", "Ärger x\n", options("ärger", false), "Wut", "Ärger x\n", 0},
      // Two finds placed at the same range: the second no longer fits.
      {"same range twice", "Un CAFÉ ici et un café", options("café", false), "thé", "Un CAFÉ ici et un thé", 1},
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

// The steps as stated, with no shortcuts: for each match, last first, split
// the current text into lines, check the range against the current line and
// splice it in place.
std::string reference_replace(std::string text, const std::vector<LineMatches>& lines, const std::string& with) {
  for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
    for (auto range = line->ranges.rbegin(); range != line->ranges.rend(); ++range) {
      if (range->start == range->end) continue;
      std::size_t start = 0;
      for (std::uint32_t n = 1; n < line->line_number && start != std::string::npos; ++n) {
        start = text.find('\n', start);
        if (start != std::string::npos) ++start;
      }
      if (start == std::string::npos || start >= text.size()) continue;
      std::size_t end = text.find('\n', start);
      if (end == std::string::npos)
        end = text.size();
      else if (end > start && text[end - 1] == '\r')
        --end;
      const std::string_view current(text.data() + start, end - start);
      auto boundary = [&](std::size_t k) {
        return k == current.size() || (k < current.size() && !is_continuation_byte(current[k]));
      };
      if (range->end > current.size() || !boundary(range->start) || !boundary(range->end)) continue;
      text.replace(start + range->start, range->end - range->start, with);
    }
  }
  return text;
}

TEST(Replacement, AgreesWithTheStepByStepRulesOnRandomText) {
  const std::vector<std::string> pieces = {"a", "a", "A", "b", " ", "\n", "\r\n", "\r", "ä", "Ä", "中", "ab"};
  const std::vector<std::string> replacements = {"", "X", "a", "aa", "\n", "\r", "\r\n", "ä", "x\ny"};
  std::mt19937 random(7);
  auto pick = [&](std::size_t count) {
    std::string out;
    for (std::size_t i = 0; i < count; ++i) out += pieces[random() % pieces.size()];
    return out;
  };
  for (int round = 0; round < 4000; ++round) {
    const std::string text = pick(random() % 60);
    const std::string query = pick(1 + random() % 2);
    const std::string with = replacements[random() % replacements.size()];
    const SearchOptions o = options(query, random() % 2 == 0);
    const auto lines = Matcher(o).find(text);
    SCOPED_TRACE(::testing::Message() << "query '" << query << "' by '" << with << "' in '" << text << "'");
    ASSERT_EQ(replace_matches(text, lines, with).text, reference_replace(text, lines, with));
  }
}

}  // namespace
}  // namespace inkpress::search
