// Word documents as the tool reads them → Markdown: structure where the
// document has it, and the look-based title rules only where it has none.

#include "commands/office/word_markdown.hpp"

#include <gtest/gtest.h>

namespace inkpress::office {
namespace {

// headingStyles tells word_to_markdown whether the document has heading styles. Without them,
// titles are guessed from how paragraphs look.
std::string markdown_of(const std::string& elements, bool heading_styles) {
  return word_to_markdown(ToolJson{{"elements", ToolJson::parse(elements)}, {"headingStyles", heading_styles}});
}

// From these cases: adjacent runs join with no added spaces. A code span containing a backtick
// gets a double-backtick fence. Bold wraps outside a link. The characters *, _ and [ ] are
// escaped. A code block containing ``` gets a four-backtick fence. ☐ and ☑ become task markers.
// Consecutive quotes are separated by an empty ">" line. Table alignment "" gives --- and right
// gives ---:.
TEST(WordMarkdown, StyledDocumentsGiveTheirStructureBack) {
  const struct {
    const char* elements;
    const char* markdown;
  } cases[] = {
      {R"([{"type":"heading","level":2,"text":"T","runs":[{"text":"T","bold":true}]}])", "## T"},
      {R"([{"type":"paragraph","text":"x","runs":[{"text":"a "},{"text":"b","bold":true},{"text":" c ","italic":true},{"text":"d","strike":true},{"text":"e`f","code":true},{"text":"g","link":"http://x"},{"text":"h","link":"http://x","bold":true}]}])",
       "a **b** *c* ~~d~~``e`f``[g](http://x)**[h](http://x)**"},
      // Bold around a link and the text after it is wrapped outside the link.
      {R"([{"type":"paragraph","text":"x","runs":[{"text":"a","bold":true,"link":"u"},{"text":"?","bold":true}]}])",
       "**[a](u)?**"},
      // A block indented to an item's text stays in the item.
      {R"([{"type":"list-item","text":"a","level":0},{"type":"code-block","text":"x\ny","indent":1},{"type":"list-item","text":"b","level":0}])",
       "- a\n\n  ```\n  x\n  y\n  ```\n\n- b"},
      {R"([{"type":"paragraph","text":"1*2_[x]"}])", "1\\*2\\_\\[x\\]"},
      {R"([{"type":"ordered-list-item","text":"a","level":0,"number":3},{"type":"list-item","text":"b","level":1},{"type":"ordered-list-item","text":"c","level":0,"number":4}])",
       "3. a\n   - b\n4. c"},
      {R"([{"type":"list-item","text":"☐ open","level":0},{"type":"list-item","text":"☑ done","level":0}])", "- [ ] open\n- [x] done"},
      {R"([{"type":"quote","text":"q1"},{"type":"quote","text":"q2"}])", "> q1\n>\n> q2"},
      {R"([{"type":"code-block","text":"a\n```\nb"}])", "````\na\n```\nb\n````"},
      {R"([{"type":"table","rows":[["A","B"],["1","x|y"]],"cells":[[[{"text":"A"}],[{"text":"B"}]],[[{"text":"1"}],[{"text":"x|y","code":true}]]],"header":true,"align":["","right"]}])",
       "| A | B |\n| --- | ---: |\n| 1 | `x\\|y` |"},
      {R"([{"type":"rule"},{"type":"paragraph","text":"Short line"}])", "---\n\nShort line"},
  };
  for (const auto& c : cases) EXPECT_EQ(markdown_of(c.elements, true), c.markdown) << c.elements;
}

// In these cases, paragraphs without heading styles become titles by their numbering or shortness:
// an ideographic-comma numeral gives ##, a parenthesised numeral gives ###, and a short
// unpunctuated line gives a setext title. Lines ending in "." or "。", and every element that is
// not a paragraph, are left as they are.
TEST(WordMarkdown, OnlyDocumentsWithoutHeadingStylesHaveTitlesFoundByTheirLook) {
  const struct {
    const char* elements;
    const char* unstyled;
  } cases[] = {
      {R"([{"type":"paragraph","text":"一、总则"}])", "## 一、总则"},
      {R"([{"type":"paragraph","text":"（二）范围"}])", "### （二）范围"},
      {R"([{"type":"paragraph","text":"项目背景"}])", "项目背景\n===="},
      {R"([{"type":"paragraph","text":"This ends a sentence."}])", "This ends a sentence."},
      {R"([{"type":"paragraph","text":"短句。"}])", "短句。"},
      {R"([{"type":"list-item","text":"first step","level":0}])", "- first step"},
      {R"([{"type":"code-block","text":"def hello(name):"}])", "```\ndef hello(name):\n```"},
      {R"([{"type":"table","rows":[["Apple","3"]]}])", "| Apple | 3 |\n| --- | --- |"},
  };
  // With heading styles, a paragraph never becomes a "#" heading.
  for (const auto& c : cases) {
    EXPECT_EQ(markdown_of(c.elements, false), c.unstyled) << c.elements;
    // With heading styles, a short line is a paragraph like any other.
    if (std::string(c.elements).find("\"paragraph\"") != std::string::npos)
      EXPECT_EQ(markdown_of(c.elements, true).find('#'), std::string::npos) << c.elements;
  }
}

}  // namespace
}  // namespace inkpress::office
