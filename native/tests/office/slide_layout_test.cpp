// Slides laid out from a document's blocks, and the tables an Excel export
// puts on sheets.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "commands/office/sheet_tables.hpp"
#include "commands/office/slides.hpp"

namespace inkpress::office {
namespace {

using Strings = std::vector<std::string>;

std::string repeated(const std::string& line, int count, bool numbered = false) {
  std::string text;
  for (int i = 1; i <= count; ++i) text += (numbered ? std::to_string(i) + ". " : "- ") + line + " " + std::to_string(i) + "\n";
  return text;
}

// Mixes every block kind with inline markup and a footnote, so that the tests below can look for
// each one in the rendered properties.
const std::string kMixed =
    "## Mixed\n\nAn opening paragraph with **bold**, `code` and a [link](https://example.com).[^1]\n\n"
    "1. first step\n2. second step\n   - nested bullet\n3. third step\n\n- [ ] open task\n- [x] done task\n\n"
    "| Fruit | Count |\n|:--|--:|\n| Apple | 3 |\n| `String \\| Array` | 4 |\n\n"
    "> A quote after the list.\n\n```python\ndef hello(name):\n    print(name)\n```\n\n$$\n\\frac{a}{b}\n$$\n\n"
    "[^1]: The footnote text.\n";

// Joins every property of every shape into one newline-separated text, for substring checks.
std::string all_props(const std::vector<SlideSpec>& slides) {
  std::string text;
  for (const auto& slide : slides)
    for (const auto& shape : slide.shapes)
      for (const auto& prop : shape.props) text += prop + "\n";
  return text;
}

// Returns the first property whose text starts with key followed by "=", or null when there is
// none.
const std::string* prop(const ShapeSpec& shape, const std::string& key) {
  for (const auto& p : shape.props)
    if (p.starts_with(key + "=")) return &p;
  return nullptr;
}

// The long cases are made to overflow one slide, so they test splitting as well as stacking.
TEST(SlideLayout, ShapesOfASlideStandOneBelowAnotherInsideTheSlide) {
  const struct {
    const char* name;
    std::string markdown;
  } cases[] = {
      {"mixed blocks", kMixed},
      {"a long list", "## L\n\n" + repeated("an item long enough to wrap on a slide of this width, or nearly so", 40)},
      {"a long table", "## T\n\n| a | b |\n|---|---|\n" + [] {
         std::string rows;
         for (int i = 0; i < 60; ++i) rows += "| row " + std::to_string(i) + " | 值 " + std::to_string(i) + " |\n";
         return rows;
       }()},
      {"long code", "## C\n\n```\n" + repeated("x = 1", 80) + "```\n"},
      {"paragraphs of Chinese", "## 中\n\n" + [] {
         std::string text;
         for (int i = 0; i < 12; ++i) text += std::string(40, 'a') + "排版段落标题页边装订校对版心排版段落标题页边装订校对版心\n\n";
         return text;
       }()},
  };
  for (const auto& c : cases) {
    // Each shape must start at or below the previous one's bottom and end above kContentBottomCm.
    // Checking starts from kContentTopCm again on each slide, and 1e-9 absorbs floating-point
    // rounding.
    const auto slides = plan_slides(c.markdown, {});
    ASSERT_FALSE(slides.empty()) << c.name;
    for (const auto& slide : slides) {
      double bottom = kContentTopCm;
      for (const auto& shape : slide.shapes) {
        EXPECT_GE(shape.top_cm + 1e-9, bottom) << c.name << ": a shape of '" << slide.title << "' overlaps the one above";
        EXPECT_GT(shape.height_cm, 0) << c.name;
        bottom = shape.top_cm + shape.height_cm;
        EXPECT_LE(bottom, kContentBottomCm + 1e-9) << c.name << ": '" << slide.title << "' runs off the slide";
      }
    }
  }
}

TEST(SlideLayout, EveryBlockReachesASlideAsRenderedText) {
  const auto slides = plan_slides(kMixed, {});
  const std::string text = all_props(slides);
  // The math source's single backslash shows up doubled, because the shape text escapes
  // backslashes. Code indentation is kept, and the footnote both marks its reference and adds its
  // own text.
  for (const char* expected : {"An opening paragraph with bold, code and a link.[1]", "first step", "nested bullet",
                               "third step", "\xE2\x98\x90 open task", "\xE2\x98\x91 done task", "Fruit,Count",
                               "String | Array,4", "A quote after the list.", "def hello(name):", "    print(name)",
                               "\\\\frac{a}{b}", "[1]: The footnote text."})
    EXPECT_NE(text.find(expected), std::string::npos) << expected << " missing from\n" << text;
  // No emphasis or code markers survive into any property.
  EXPECT_EQ(text.find("**"), std::string::npos);
  EXPECT_EQ(text.find('`'), std::string::npos);
}

TEST(SlideLayout, ListsAreNumberedNestedAndSplitWithTheirNumbers) {
  const auto slides = plan_slides("## Steps\n\n" + repeated("a step", 40, true), {});
  ASSERT_GE(slides.size(), 2u);
  EXPECT_EQ(slides[0].title, "Steps");
  for (std::size_t i = 1; i < slides.size(); ++i) EXPECT_EQ(slides[i].title, "Steps (续)");
  const ShapeSpec& second = slides[1].shapes.front();
  // The number of lines of the first slide's list decides where the next slide's numbering starts.
  // For example, 18 lines there means "numbers=19," here.
  const std::size_t on_first = slides[0].shapes.front().lines;
  ASSERT_NE(prop(second, "numbers"), nullptr);
  EXPECT_TRUE(prop(second, "numbers")->starts_with("numbers=" + std::to_string(on_first + 1) + ","));
  EXPECT_EQ(second.what, "numbered list");

  const auto nested = plan_slides("## N\n\n3. three\n   - inner\n4. four\n", {});
  ASSERT_EQ(nested[0].shapes.size(), 1u);
  const ShapeSpec& list = nested[0].shapes.front();
  // One entry per line: the nested bullet is level 1, its number is left empty, and the outer
  // numbering goes on at 4.
  EXPECT_EQ(*prop(list, "list"), "list=number,bullet,number");
  EXPECT_EQ(*prop(list, "numbers"), "numbers=3,,4");
  EXPECT_EQ(*prop(list, "levels"), "levels=0,1,0");
}

// A level-one heading with a paragraph after it makes a title slide with that paragraph as its
// subtitle. Any other block after it moves to a continuation slide. Text before the first heading
// titles its own slide with its opening words.
TEST(SlideLayout, SlidesTitlesAndSubtitles) {
  const struct {
    const char* name;
    std::string markdown;
    Strings titles;
    std::vector<bool> title_slides;
  } cases[] = {
      {"nothing", "", {"Untitled Presentation"}, {true}},
      {"a chapter with its subtitle", "# Deck\n\nline 1\n\n## B\n\n- x\n", {"Deck", "B"}, {true, false}},
      {"a chapter's other blocks go on", "# Deck\n\nsub\n\n- x\n", {"Deck", "Deck (续)"}, {true, false}},
      {"text before any heading is titled by it", "intro\n\nmore\n\n# T\n", {"intro", "T"}, {false, true}},
      {"a rule goes on on a new slide", "### C\n\n#### deeper\n\n---\n\nafter\n", {"C", "C (续)"}, {false, false}},
  };
  for (const auto& c : cases) {
    Strings titles;
    std::vector<bool> title_slides;
    for (const auto& slide : plan_slides(c.markdown, {})) {
      titles.push_back(slide.title);
      title_slides.push_back(slide.is_title_slide);
    }
    EXPECT_EQ(titles, c.titles) << c.name;
    EXPECT_EQ(title_slides, c.title_slides) << c.name;
  }
  const auto subtitle = plan_slides("# Deck\n\nline 1\n\nline 2\n", {});
  ASSERT_EQ(subtitle[0].shapes.size(), 1u);
  EXPECT_EQ(subtitle[0].shapes[0].what, "subtitle");
  // Two separate paragraphs are joined by a literal backslash-n, unlike the space that joins lines
  // of a single paragraph.
  EXPECT_EQ(subtitle[0].shapes[0].props.front(), "text=line 1\\nline 2");
}

TEST(SlideLayout, LongTitlesAreSetSmallerToFitTheirBox) {
  // An empty size means the title keeps the default size.
  EXPECT_EQ(plan_slides("## Short\n", {})[0].title_size, "");
  const std::string long_title = "年度报告：一个相当长的标题，用来检查标题是否能够放进幻灯片而不溢出到外面去，再长一些";
  const std::string size = plan_slides("## " + long_title + "\n", {})[0].title_size;
  ASSERT_FALSE(size.empty());
  EXPECT_LT(std::stod(size), 32);
}

TEST(SlideLayout, TablesKeepTheirCellsAlignmentAndHeaderOnEverySlide) {
  std::string markdown = "## T\n\n| Name | Count |\n|:--|--:|\n";
  for (int i = 0; i < 40; ++i) markdown += "| n" + std::to_string(i) + " | " + std::to_string(i) + " |\n";
  const auto slides = plan_slides(markdown, {});
  ASSERT_GE(slides.size(), 2u);
  for (const auto& slide : slides) {
    ASSERT_EQ(slide.shapes.size(), 1u);
    EXPECT_EQ(slide.shapes[0].type, "table");
    // The header row is repeated at the start of each slide's data, and the alignment stays on
    // each split part.
    EXPECT_TRUE(prop(slide.shapes[0], "data")->starts_with("data=Name,Count;")) << slide.title;
    EXPECT_EQ(*prop(slide.shapes[0], "align"), "align=left,right");
  }
  // The last row reaches some slide.
  EXPECT_NE(all_props(slides).find(";n39,39"), std::string::npos);
}

TEST(SlideShapes, TextsAndCellsKeepBackslashesAndQuoteSeparators) {
  // Lines are joined by a literal backslash-n, and every backslash inside a line is doubled.
  EXPECT_EQ(shape_text({R"(printf("a\n");)", R"(C:\dir\)"}), R"(printf("a\\n");\nC:\\dir\\)");
  EXPECT_EQ(shape_text({}), "");
  // A cell is quoted only when it holds a comma, a semicolon or a double quote; quotes inside are
  // doubled, and an empty cell stays empty.
  const std::pair<std::string, std::string> cases[] = {
      {"plain", "plain"}, {"a,b", "\"a,b\""}, {"a;b", "\"a;b\""}, {"say \"x\"", "\"say \"\"x\"\"\""}, {"", ""}};
  for (const auto& [cell, expected] : cases) EXPECT_EQ(csv_cell(cell), expected);
  EXPECT_EQ(shortest_decimal(14.0), "14");
}

// Each expected table is its rows, then one alignment per column, with an empty string for a
// column without one. A bar in a line with no delimiter row does not make a table.
TEST(ExtractTables, CellsAsRenderedWithoutTheAlignmentRow) {
  const struct {
    const char* name;
    std::string markdown;
    std::vector<SheetTable> tables;
  } cases[] = {
      {"no tables", "# Title\n\ntext | with bar\n", {}},
      {"the alignment row is no row", "| a | b |\n|:--|--:|\n| 1 | 2 |\n", {{{{"a", "b"}, {"1", "2"}}, {"left", "right"}}}},
      {"links and code without their markers", "| L | C |\n|---|---|\n| [site](http://x) | `a` **b** |\n",
       {{{{"L", "C"}, {"site", "a b"}}, {"", ""}}}},
      {"an escaped bar in code stays in its cell", "| C |\n|---|\n| `String \\| Array` |\n",
       {{{{"C"}, {"String | Array"}}, {""}}}},
      {"short rows are padded to the header", "| a | b |\n|---|---|\n| 1 |\n", {{{{"a", "b"}, {"1", ""}}, {"", ""}}}},
      {"tables inside lists count too", "- item\n\n  | a |\n  |---|\n  | 1 |\n", {{{{"a"}, {"1"}}, {""}}}},
  };
  for (const auto& c : cases) EXPECT_EQ(extract_tables(c.markdown), c.tables) << c.name;
}

TEST(ExtractTables, CsvTextAndTheAlignProperty) {
  // Unlike csv_cell, csv_text leaves a semicolon unquoted but quotes a newline. Rows are joined by
  // newlines, with none after the last.
  EXPECT_EQ(csv_text({{"a,b", "c;d", "say \"x\""}, {"line\nfeed"}, {"plain"}}),
            "\"a,b\",c;d,\"say \"\"x\"\"\"\n\"line\nfeed\"\nplain");
  // The align property is empty when every column has the default alignment.
  EXPECT_EQ(align_property({{}, {"", "center", ""}}), "align=,center,");
  EXPECT_EQ(align_property({{}, {"", ""}}), "");
  // The index counts from 0, so index 11 names the twelfth sheet.
  EXPECT_EQ(sheet_name(11), "Sheet12");
}

}  // namespace
}  // namespace inkpress::office
