// The pure conversions of the Office commands: Markdown to Word paragraphs,
// slides and sheet tables, and the tool's JSON back to Markdown.

#include <gtest/gtest.h>

#include "commands/office/json_markdown.hpp"
#include "commands/office/markdown_elements.hpp"
#include "commands/office/markdown_lines.hpp"

namespace inkpress::office {
namespace {

using Props = std::vector<std::string>;
using Strings = std::vector<std::string>;

// split_lines ends a line at each LF and drops a CR only when it stands directly before an LF. A
// final LF adds no empty last line, so "a\n" is one line. Yet "\n" alone is one empty line, and
// the empty text has no lines at all.
TEST(MarkdownLines, LineFeedsEndLinesAndACarriageReturnBeforeOneGoesWithIt) {
  const struct {
    std::string text;
    std::vector<std::string_view> lines;
  } cases[] = {
      {"", {}},
      {"a", {"a"}},
      {"a\n", {"a"}},
      {"a\n\nb", {"a", "", "b"}},
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\rb\r", {"a\rb\r"}},  // a carriage return alone ends nothing
      {"\n", {""}},
  };
  // The returned lines are string_views into c.text, which outlives the comparison. The vectors
  // compare by content.
  for (const auto& c : cases) EXPECT_EQ(split_lines(c.text), c.lines) << c.text;
}

TEST(MarkdownToElements, LogsTheInputSizeInBytesAndLines) {
  ::testing::internal::CaptureStderr();
  // "a\r\n中\n\n" is 8 bytes: a, CR, LF, the three bytes of 中 and two LFs. It splits into "a", "中"
  // and "", giving 3 lines. The "chars" in the log are thus bytes.
  markdown_to_elements("a\r\n中\n\n");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "[markdown_to_elements] input length: 8 chars, 3 lines\n");
}


// detect_heading trims the line first and rejects blank ones. A short line is a level-1 title.
// Short means up to twenty characters counted as code points: twenty CJK characters pass, while
// "twenty-one characters" does not. A "一、" ordinal gives level 2 and a "（三）" ordinal gives level
// 3, whatever the length or punctuation. "十一、" is not taken as an ordinal and is only a short
// title. Short lines holding "，", "。" or "；" are not titles. Neither are "- item", "1. first" or
// "1.5 litres", although "12. twelve" is.
TEST(DetectHeading, ShortLinesAndOrdinalsAreTitles) {
  const struct {
    std::string text;
    std::optional<DetectedHeading> heading;
  } cases[] = {
      {"", std::nullopt},
      {"   ", std::nullopt},
      {"  Summary ", DetectedHeading{1, "Summary"}},
      {"一、总则", DetectedHeading{2, "一、总则"}},
      {"十、这是一个很长很长很长很长的标题，带有逗号，并且超过二十个字符", DetectedHeading{2, "十、这是一个很长很长很长很长的标题，带有逗号，并且超过二十个字符"}},
      {"（三）细则", DetectedHeading{3, "（三）细则"}},
      {"十一、not an ordinal", DetectedHeading{1, "十一、not an ordinal"}},
      {"exactly twenty chars", DetectedHeading{1, "exactly twenty chars"}},
      {"twenty-one characters", std::nullopt},
      {"一二三四五六七八九十一二三四五六七八九十", DetectedHeading{1, "一二三四五六七八九十一二三四五六七八九十"}},
      {"你好，世界", std::nullopt},
      {"完。", std::nullopt},
      {"甲；乙", std::nullopt},
      {"- item", std::nullopt},
      {"1. first", std::nullopt},
      {"12. twelve", DetectedHeading{1, "12. twelve"}},
      {"1.5 litres", std::nullopt},
  };
  // EXPECT_EQ compares the optionals, so a heading where none is expected fails, as does a wrong
  // level or text.
  for (const auto& c : cases) EXPECT_EQ(detect_heading(c.text), c.heading) << c.text;
}

// json_to_markdown picks the first shape present. A "data" array comes before "elements", and a
// "data" object holding "elements" also counts. Next comes a "content" string, then "blocks", then
// a "text" string. Anything else is dumped as JSON with sorted keys. Paragraphs go through the
// heading detection: a level-1 title is underlined with one "=" per character ("中文标题" gets 4), and
// an ordinal gets ATX "##". Heading levels are clamped to 1–6, and a non-integer or missing level
// becomes 1. Unknown types such as "quote" are paragraphs. Empty results, a table without rows and
// non-object elements are dropped.
TEST(JsonToMarkdown, DocumentShapesAndTheirFallbacks) {
  // The sentence is too long for the twenty-character title rule and holds a comma, so it stays a
  // plain paragraph.
  const std::string thirty = "这是一段很长的文字，有三十个字符以便不会被当作标题处理的句子啊";
  const struct {
    const char* name;
    std::string json;
    std::string markdown;
  } cases[] = {
      {"elements",
       R"({"elements":[{"type":"heading","level":2,"text":"Intro"},{"type":"paragraph","text":"一、总则"},)"
       R"({"type":"paragraph","text":")" + thirty + R"("}]})",
       "## Intro\n\n## 一、总则\n\n" + thirty},
      {"a short paragraph is a level-1 title", R"({"elements":[{"type":"paragraph","text":"Summary"}]})",
       "Summary\n======="},
      {"underlined by characters, not bytes", R"({"elements":[{"text":"中文标题"}]})", "中文标题\n===="},
      {"list markers of long paragraphs",
       R"({"elements":[{"text":"- item"},{"text":" • a bullet that is long enough here "},)"
       R"({"text":"* and a starred line that is long"}]})",
       "- item\n\n- a bullet that is long enough here\n\n- and a starred line that is long"},
      {"numbered paragraphs", R"({"elements":[{"text":"1. first"},{"text":"12. twelve"}]})",
       "1. first\n\n12. twelve\n=========="},
      {"heading levels",
       R"({"elements":[{"type":"heading","level":9,"text":"a"},{"type":"header","level":-1,"text":"b"},)"
       R"({"type":"heading","level":2.5,"text":"c"},{"type":"heading","text":"d"}]})",
       "###### a\n\n# b\n\n# c\n\n# d"},
      {"list items, code, unknown elements; empty results dropped",
       R"({"elements":[{"type":"list-item","text":"a"},{"type":"bullet-list","text":"b"},)"
       R"({"type":"ordered-list-item","text":"c"},{"type":"code-block","language":"py","text":"x = 1"},)"
       R"({"type":"quote","text":"Short"},{"type":"paragraph","text":""},{"type":"table"},42]})",
       "- a\n\n- b\n\n1. c\n\n```py\nx = 1\n```\n\nShort\n====="},
      {"data array", R"({"data":[{"type":"list-item","text":"x"}],"elements":[]})", "- x"},
      {"data object with elements", R"({"data":{"elements":[{"type":"list-item","text":"y"}]}})", "- y"},
      {"content text", R"({"content":"as is","text":"not this"})", "as is"},
      {"blocks joined, empty ones too",
       R"({"sheet":"S","blocks":[{"type":"table","rows":[["a"]]},{"type":"table"},{"type":"list-item","text":"z"}]})",
       "| a |\n| --- |\n\n\n\n\n- z"},
      {"text", R"({"text":"plain","content":1})", "plain"},
      {"other objects as JSON, keys sorted", R"({"z":1,"a":[true,null]})", R"({"a":[true,null],"z":1})"},
      {"not an object", R"([1, "x"])", R"([1,"x"])"},
      {"a bare string", R"("text")", R"("text")"},
  };
  // In the "blocks" case, the table without rows still yields an empty block. Joining with blank
  // lines gives five LFs after the separator row: "\n" ends the table, then "\n\n", the empty
  // block, and "\n\n".
  for (const auto& c : cases) EXPECT_EQ(json_to_markdown(ToolJson::parse(c.json)), c.markdown) << c.name;
}

// The header row keeps only its string cells, so ["a","b",3] gives two columns and a two-cell
// separator. Later rows keep their own cell count. Rows that are not lists are skipped. The
// separator follows only a first row that produced a line, which is why [1] yields no line and no
// separator. In cells, "|" becomes "\|", and both LF and CRLF become <br>. A table always ends
// with an LF.
TEST(JsonToMarkdown, TablesSkipWhatIsNotTextAndEscapeWhatWouldBreakThem) {
  const struct {
    const char* name;
    const char* block;
    std::string markdown;
  } cases[] = {
      {"the first row holds two strings and a number",
       R"({"type":"table","rows":[["a","b",3],["c","d","e"]]})", "| a | b |\n| --- | --- |\n| c | d | e |\n"},
      {"no separator when the first row gives no line", R"({"type":"table","rows":[[1],"x",["c"]]})", "| c |\n"},
      {"rows that are not a list", R"({"type":"table","rows":"x"})", ""},
      {"a bar and line breaks inside cells", R"({"type":"table","rows":[["a|b","two\nlines","three\r\nlines"]]})",
       "| a\\|b | two<br>lines | three<br>lines |\n| --- | --- | --- |\n"},
      {"code without a language", R"({"type":"code-block","text":"x"})", "```\nx\n```"},
      {"a paragraph block has no list markers", R"({"type":"paragraph","text":"- a list-looking line of text here"})",
       "- a list-looking line of text here"},
      {"an ordinal paragraph block", R"({"text":"（一）范围"})", "### （一）范围"},
  };
  // An untyped block still gets heading detection: the "（一）" ordinal is level 3, written "### ".
  for (const auto& c : cases) EXPECT_EQ(block_to_markdown(ToolJson::parse(c.block)), c.markdown) << c.name;
}

// presentation_to_markdown takes the raw answer text. Invalid JSON comes back inside a json code
// fence under "# PPT Import". A non-object or an object without slides is dumped as-is. An empty
// "elements" array gives the "No slides found." placeholder. A deck without a "slides" array falls
// back to the document shapes. A slide's title becomes "# title"; an untitled slide is "## Slide
// n", where n is its 1-based position, counting skipped non-object slides. A content list or
// bullets become "- " lines. A content string stays as a paragraph. A content object gives its
// string values in key order.
TEST(PresentationToMarkdown, SlidesBecomeHeadingsAndLists) {
  const struct {
    const char* name;
    std::string answer;
    std::string markdown;
  } cases[] = {
      {"titles, content and bullets", R"({"slides":[{"title":"A","content":["x","y"]},{"bullets":["z"]}]})",
       "# A\n\n- x\n- y\n\n## Slide 2\n\n- z\n\n"},
      {"no slides", R"({"slides":[]})", ""},
      {"an empty object", "{}", "{}"},
      {"empty elements", R"({"elements":[]})", "# PPT Import\n\nNo slides found.\n"},
      {"not JSON", "oops {", "# PPT Import\n\n```json\noops {\n```\n"},
      {"not an object", "[1]", "[1]"},
      {"a deck title, skipped items still counted",
       R"({"title":"Deck","slides":[1,{"content":"Body text"},{"content":{"b":"2","a":"1","n":3}},{"content":""}]})",
       "# Deck\n\n## Slide 2\n\nBody text\n\n## Slide 3\n\n- 1\n- 2\n\n## Slide 4\n\n"},
      {"texts collected when there is neither content nor bullets",
       R"({"slides":[{"title":"T","notes":{"b":" second ","a":["T","first",""]},"n":1}]})",
       "# T\n\n- first\n- second\n\n"},
      {"no slides array, a document shape instead", R"({"title":"D","text":"body"})", "# D\n\nbody"},
  };
  // In the "texts collected" case, the slide has neither content nor bullets. Its other strings
  // are gathered by key order, trimmed, with empty ones and numbers dropped. The title text "T"
  // does not reappear among them.
  for (const auto& c : cases) EXPECT_EQ(presentation_to_markdown(c.answer), c.markdown) << c.name;
}

// collect_text walks the JSON depth first. Arrays go in order and objects by sorted key. Strings
// are trimmed, and empty strings and non-strings are dropped. Here "a" gives "w", then "b" gives "
// x " as "x", skips 2, and from {"d","c"} takes "z" before "y". "e" is null and "f" is blank, so
// both are skipped.
TEST(CollectText, StringsInOrderWithObjectValuesByKey) {
  EXPECT_EQ(collect_text(ToolJson::parse(R"({"b":[" x ",2,{"d":"y","c":"z"}],"a":"w","e":null,"f":"  "})")),
            (Strings{"w", "x", "z", "y"}));
  // A lone scalar that is not a string collects nothing.
  EXPECT_EQ(collect_text(ToolJson::parse("true")), Strings{});
}

}  // namespace
}  // namespace inkpress::office
