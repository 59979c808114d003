// The per-file matcher: byte offsets, line splitting, whole words, overlapping
// and case-insensitive matches, checked by table and against a line-by-line
// reference on random text.

#include "commands/search/matcher.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "commands/search/text_case.hpp"
#include "reference_search.hpp"

namespace inkpress::search {
namespace {

using reference::Found;

// Turns per-line results into (line number, start, end) tuples, in the order reported, so they
// compare directly with reference::Found lists. The line text and offset are dropped.
std::vector<Found> flatten(const std::vector<LineMatches>& lines) {
  std::vector<Found> out;
  for (const auto& line : lines)
    for (const auto& range : line.ranges) out.emplace_back(line.line_number, range.start, range.end);
  return out;
}

SearchOptions options(std::string query, bool case_sensitive, bool whole_word = false) {
  return SearchOptions{std::move(query), case_sensitive, whole_word, {}};
}

// Names for the case_sensitive argument, so the tables read as words rather than bare booleans.
constexpr bool kExact = true;
constexpr bool kAnyCase = false;
// Three bytes in UTF-8 that lower to one, so lowering shortens the line. In "x" + kKelvin + "y"
// the sign spans bytes 1 to 4, which gives {2, 1, 4} below.
const std::string kKelvin = "\u212A";  // lowers to ASCII "k"

TEST(SearchMatcher, ReportsByteRangesInTheLine) {
  struct Case {
    const char* name;
    std::string text;
    SearchOptions options;
    std::vector<Found> expected;
  };
  const Case cases[] = {
      {"overlapping", "aaaa", options("aa", kExact), {{1, 0, 2}, {1, 1, 3}, {1, 2, 4}}},
      {"overlapping, any case", "AaAa", options("aa", kAnyCase), {{1, 0, 2}, {1, 1, 3}, {1, 2, 4}}},
      {"bytes, not characters", "中文abc", options("abc", kExact), {{1, 6, 9}}},
      {"line numbers", "x\n\ny\r\nz y\n", options("y", kExact), {{3, 0, 1}, {4, 2, 3}}},
      {"no match", "abc\n", options("abd", kExact), {}},
      {"case matters", "Hello hello", options("hello", kExact), {{1, 6, 11}}},
      {"ASCII case ignored", "say HELLO", options("Hello", kAnyCase), {{1, 4, 9}}},
      {"folding covers letters only", "a@b a`b", options("A@B", kAnyCase), {{1, 0, 3}}},
      // Each occurrence is reported at the characters it was lowered from.
      {"lowered beyond ASCII", "Ärger x", options("ärger", kAnyCase), {{1, 0, 6}}},
      {"each at its own place", "Un CAFÉ ici et un café", options("café", kAnyCase), {{1, 3, 8}, {1, 19, 24}}},
      // Ⱥ (2 bytes) lowers to ⱥ (3 bytes), so the lowered offsets are off by 2.
      {"lowering changed lengths", "ȺȺ hello", options("HELLO", kAnyCase), {{1, 5, 10}}},
      {"lengths changed, overlapping", "Ⱥaaaa", options("AA", kAnyCase), {{1, 2, 4}, {1, 3, 5}, {1, 4, 6}}},
      {"lowers to ASCII (Kelvin sign)", "abc\nx" + kKelvin + "y\n", options("k", kAnyCase), {{2, 1, 4}}},
      // İ lowers to i and a combining dot: a match of either part is the whole İ.
      {"lowers to ASCII (dotted I)", "İstanbul is", options("i", kAnyCase), {{1, 0, 2}, {1, 10, 11}}},
      {"part of a lowered character", "xİ", options("\u0307", kAnyCase), {{1, 1, 3}}},
      {"final sigma lowers in context", "ΑΣ x", options("ς", kAnyCase), {{1, 2, 4}}},
      {"query lowered beyond ASCII", "Straße STRASSE", options("STRAßE", kAnyCase), {{1, 0, 7}}},
      {"no ASCII in the query", "中文 中文", options("中文", kAnyCase), {{1, 0, 6}, {1, 7, 13}}},
      {"no part of the query to look for first", "ÄÄ ä", options("ä", kAnyCase), {{1, 0, 2}, {1, 2, 4}, {1, 5, 7}}},
      {"\\r\\n is a terminator", "ab\r\ncd", options("b\r", kExact), {}},
      {"a lone \\r is text", "ab\rcd\r", options("d\r", kExact), {{1, 4, 6}}},
      {"a \\n in the query never matches", "a\nb", options("a\nb", kExact), {}},
      {"empty query", "abc", options("", kExact), {}},
      {"empty text", "", options("a", kExact), {}},
      {"final terminator adds no line", "a\n", options("a", kAnyCase), {{1, 0, 1}}},
  };
  for (const auto& c : cases) {
    // The case name labels any failure. Each case builds its own Matcher from its options.
    SCOPED_TRACE(c.name);
    EXPECT_EQ(flatten(Matcher(c.options).find(c.text)), c.expected);
  }
}

// Only the bytes just before and just after a match are checked: ASCII letters, digits and '_'
// count as word bytes.
TEST(SearchMatcher, WholeWordLooksAtTheBytesAround) {
  struct Case {
    std::string line;
    bool case_sensitive;
    std::vector<Found> expected;
  };
  const Case cases[] = {
      {"foo bar", kExact, {{1, 0, 3}}},
      {"foo-bar", kExact, {{1, 0, 3}}},
      {"foo", kExact, {{1, 0, 3}}},
      {"(foo)", kExact, {{1, 1, 4}}},
      {"foobar", kExact, {}},
      {"foo_bar", kExact, {}},
      {"afoo", kExact, {}},
      {"foo9", kExact, {}},
      {"中foo中", kExact, {{1, 3, 6}}},   // non-ASCII bytes are not word characters
      {"éfooé", kExact, {{1, 2, 5}}},
      {"FOOBAR FOO", kAnyCase, {{1, 7, 10}}},
      {"foofoo foo", kExact, {{1, 7, 10}}},  // a rejected find still moves on by one character
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(flatten(Matcher(options("foo", c.case_sensitive, true)).find(c.line)), c.expected);
  }
}

TEST(SearchMatcher, LineTextHasNoTerminator) {
  const auto lines = Matcher(options("x", kExact)).find("ax\r\nbx\ncx\r");
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].line, "ax");
  EXPECT_EQ(lines[1].line, "bx");
  EXPECT_EQ(lines[2].line, "cx\r");  // "\r" without "\n" after it is text
  EXPECT_EQ(lines[1].line_offset, 4u);
}

TEST(SearchMatcher, FileBytesThatAreNotUtf8HaveNoMatches) {
  const Matcher matcher(options("hello", kAnyCase));
  // A bad byte anywhere in the file empties the whole result, even when an earlier line would
  // match.
  EXPECT_TRUE(matcher.find_in_file("hello\n\xff\xfe").empty());
  EXPECT_TRUE(matcher.find_in_file("\xc3\x28 hello").empty());
  // Valid text is still matched, without regard to case, on the line where it occurs.
  EXPECT_EQ(flatten(matcher.find_in_file("x\nHello")), (std::vector<Found>{{2, 0, 5}}));
}

TEST(SearchMatcher, AgreesWithTheLineByLineRulesOnRandomText) {
  // Letters whose lowering changes their length or leaves ASCII behind, and
  // signs that lower to the same letter as another character.
  const std::vector<std::string> pieces = {"a", "a", "A", "b", "B", "k", "_", " ", "-", "\n", "\r\n", "\r",
                                           "ä", "Ä", "é", "É", "中", "Σ", "σ", "ς", "ß", "ẞ", "İ", "i", "Ⱥ",
                                           "ⱥ", "\u2126", "ω", "Ω", kKelvin, "ǅ", "ab", "aB", "café", "CAFÉ"};
  // A fixed seed makes a failing round repeat on every run, and the trace prints its input.
  std::mt19937 random(20240601);
  auto pick = [&](std::size_t count) {
    std::string out;
    for (std::size_t i = 0; i < count; ++i) out += pieces[random() % pieces.size()];
    return out;
  };
  for (int round = 0; round < 4000; ++round) {
    const std::string text = pick(random() % 120);
    std::string query = pick(1 + random() % 3);
    // Rounds whose query holds "\n" are skipped. Such a query never matches, as the table case
    // above shows.
    if (query.find('\n') != std::string::npos) continue;
    // Case-sensitive about half the time, and whole-word about one round in three.
    const SearchOptions o = options(query, random() % 2 == 0, random() % 3 == 0);
    SCOPED_TRACE(::testing::Message() << "query '" << query << "' case " << o.case_sensitive << " word "
                                      << o.whole_word << " text '" << text << "'");
    // ASSERT stops at the first disagreement, so only one failing input is reported.
    ASSERT_EQ(flatten(Matcher(o).find(text)), reference::matches(text, o));
  }
}

}  // namespace
}  // namespace inkpress::search
