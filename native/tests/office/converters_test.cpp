// The pure conversions of the Office commands: Markdown to Word paragraphs,
// slides and sheet tables, and the tool's JSON back to Markdown.

#include <gtest/gtest.h>

#include "commands/office/json_markdown.hpp"
#include "commands/office/markdown_elements.hpp"
#include "commands/office/markdown_lines.hpp"
#include "commands/office/sheet_tables.hpp"
#include "commands/office/slides.hpp"

namespace inkpress::office {
namespace {

using Props = std::vector<std::string>;
using Strings = std::vector<std::string>;

std::vector<Props> props_of(const std::vector<DocElement>& elements) {
  std::vector<Props> props;
  for (const auto& element : elements) {
    EXPECT_EQ(element.parent, "/body");
    EXPECT_EQ(element.type, "paragraph");
    props.push_back(element.props);
  }
  return props;
}

std::vector<Props> elements_of(const std::string& markdown) {
  ::testing::internal::CaptureStderr();
  auto elements = markdown_to_elements(markdown);
  ::testing::internal::GetCapturedStderr();
  return props_of(elements);
}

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
  for (const auto& c : cases) EXPECT_EQ(split_lines(c.text), c.lines) << c.text;
}

TEST(MarkdownToElements, EachSampleLineGivesItsParagraphs) {
  const struct {
    std::string line;
    std::vector<Props> elements;
  } cases[] = {
      {"# Title", {{"text=Title", "bold=true"}, {"text= "}}},
      {"#", {{"text=#"}}},
      {"##", {{"text=", "bold=true"}, {"text= "}}},
      {"#tag", {{"text=#tag"}}},
      {"##tag", {{"text=tag", "bold=true"}, {"text= "}}},
      {"###### six  ", {{"text=six", "bold=true"}, {"text= "}}},
      {"####### seven", {{"text=# seven", "bold=true"}, {"text= "}}},
      {"* item", {{"text=• item"}}},
      {"-   x", {{"text=•   x"}}},
      {"*emphasis*", {{"text=*emphasis*"}}},
      {"3. step", {{"text=step"}}},
      {"3.step", {{"text=3.step"}}},
      {"10. x", {{"text=10. x"}}},
      {"1月份", {{"text=1月份"}}},
      {"> quoted", {{"text=| quoted", "italic=true"}}},
      {">quoted", {{"text=>quoted"}}},
      {"```", {}},
      {"```python", {}},
      {"---", {{"text=---"}}},
      {"| a | b |", {{"text=| a | b |"}}},
      {"　full-width spaces　", {{"text=full-width spaces"}}},
      {R"(say "hi")", {{R"(text=say \"hi\")"}}},
      {R"(- "a")", {{R"(text=• \"a\")"}}},
      {R"(> "q")", {{R"(text=| \"q\")", "italic=true"}}},
      {R"(# "T")", {{R"(text=\"T\")", "bold=true"}, {"text= "}}},
      // A backslash of the text is doubled, so "\n" in it is not a line break.
      {R"(printf("%s\n", C:\dir\);)", {{R"(text=printf(\"%s\\n\", C:\\dir\\);)"}}},
      {R"(- \"x\")", {{R"(text=• \\\"x\\\")"}}},
  };
  for (const auto& c : cases) EXPECT_EQ(elements_of(c.line), c.elements) << c.line;
}

TEST(MarkdownToElements, WholeTextsKeepLineOrderAndFencedLinesAreClassifiedToo) {
  EXPECT_EQ(elements_of(""), std::vector<Props>{});
  EXPECT_EQ(elements_of("\n  \n```\n\t\n```\n"), std::vector<Props>{});
  const std::string unix_text = "# A\n\n```sh\n# not a comment\necho 1\n```\ntext\n";
  std::string windows_text;
  for (char c : unix_text) windows_text += c == '\n' ? std::string("\r\n") : std::string(1, c);
  const std::vector<Props> expected{{"text=A", "bold=true"}, {"text= "}, {"text=not a comment", "bold=true"},
                                    {"text= "},             {"text=echo 1"}, {"text=text"}};
  EXPECT_EQ(elements_of(unix_text), expected);
  EXPECT_EQ(elements_of(windows_text), expected);
}

TEST(MarkdownToElements, LogsTheInputSizeInBytesAndLines) {
  ::testing::internal::CaptureStderr();
  markdown_to_elements("a\r\n中\n\n");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "[markdown_to_elements] input length: 8 chars, 3 lines\n");
}

TEST(ParseSlides, HeadingsAndRulesCutTheText) {
  const struct {
    std::string markdown;
    std::vector<SlideSpec> slides;
  } cases[] = {
      {"", {{"Untitled Presentation", {}, true}}},
      {"\n---\n  ---  \n", {{"---", {}, true}}},
      {"# A\nline 1\nline 2\n## B\n- x\n- y",
       {{"A", {"line 1", "line 2"}, true}, {"B", {"- x", "- y"}, false}}},
      {"intro\nmore\n\n# T", {{"intro", {"more"}, false}, {"T", {}, true}}},
      {"### C\n#### deeper\n---\nafter", {{"C", {"#### deeper"}, false}, {"after", {}, false}}},
      {"#NoSpace\n##  two", {{"#NoSpace", {}, false}, {" two", {}, false}}},
      {"# A\r\n  body  \r\n", {{"A", {"body"}, true}}},
  };
  for (const auto& c : cases) EXPECT_EQ(parse_slides(c.markdown), c.slides) << c.markdown;
}

TEST(ParseBlocks, TablesCodeListsAndParagraphs) {
  const struct {
    const char* name;
    Strings lines;
    std::vector<SlideBlock> blocks;
  } cases[] = {
      {"a header and separator with nothing after are paragraphs",
       {"| a | b |", "|---|---|"},
       {Paragraph{"| a | b |"}, Paragraph{"|---|---|"}}},
      {"a table without data rows ends at a plain line",
       {"| a | b |", "|:--|--:|", "plain"},
       {Table{{"a", "b"}, {}}, Paragraph{"plain"}}},
      {"rows are cut or padded to the header",
       {"|h1|h2|", "| - | - |", "|1|2|3|", "|4|", "| |", "|5|6|"},
       {Table{{"h1", "h2"}, {{"1", "2"}, {"4", ""}}}, Paragraph{"| |"}, Paragraph{"|5|6|"}}},
      {"a separator needs something besides bars", {"|a|", "| |", "|b|"},
       {Paragraph{"|a|"}, Paragraph{"| |"}, Paragraph{"|b|"}}},
      {"two fences in a row add nothing", {"```", "```", "after"}, {Paragraph{"after"}}},
      {"a fence as the last line adds nothing", {"before", "```js"}, {Paragraph{"before"}}},
      {"code up to the closing fence", {"```c", "int a;", "- b", "```", "x"},
       {CodeBlock{{"int a;", "- b"}}, Paragraph{"x"}}},
      {"code without a closing fence runs to the end", {"```", "a", "b"}, {CodeBlock{{"a", "b"}}}},
      {"every list marker, numbers of any length", {"1. one", "2. two", "10. ten", "- d", "* s", "+ p", "no"},
       {BulletList{{"one", "two", "ten", "d", "s", "p"}}, Paragraph{"no"}}},
      {"a number without the space is text", {"1.x", "-x"}, {Paragraph{"1.x"}, Paragraph{"-x"}}},
  };
  for (const auto& c : cases) EXPECT_EQ(parse_blocks(c.lines), c.blocks) << c.name;
}

TEST(SlideShapes, EachBlockIsDrawnWithItsFixedPlaceAndComputedHeight) {
  EXPECT_EQ(block_shape(Paragraph{"p"}).props,
            (Props{"text=p", "x=2cm", "y=3.5cm", "width=22cm", "height=1.5cm", "font=Microsoft YaHei", "size=14pt",
                   "color=333333", "valign=top"}));
  const auto list = block_shape(BulletList{{"a", "b", "c"}});
  EXPECT_EQ(list.type, "shape");
  EXPECT_EQ(list.props, (Props{"text=a\\nb\\nc", "x=2cm", "y=3.5cm", "width=22cm", "height=2.8999999999999995cm",
                               "font=Microsoft YaHei", "size=14pt", "color=333333", "list=dash", "lineSpacing=140%",
                               "valign=top", "margin=4pt,12pt,4pt,4pt"}));
  const auto code = block_shape(CodeBlock{{"int a;", "}"}});
  EXPECT_EQ(code.props, (Props{"text=int a;\\n}", "x=2cm", "y=3.5cm", "width=22cm", "height=1.7000000000000002cm",
                               "font=Consolas", "size=10pt", "color=E0E0E0", "fill=2D2D2D", "margin=8pt"}));
  const auto table = block_shape(Table{{"Name", "Note"}, {{"a,b", "x;y"}, {"say \"hi\"", ""}}});
  EXPECT_EQ(table.type, "table");
  EXPECT_EQ(table.props, (Props{R"(data=Name,Note;"a,b","x;y";"say ""hi""",)", "x=1.5cm", "y=3.5cm", "width=23cm",
                                "height=4.6cm"}));
  EXPECT_EQ(subtitle_shape({"1", "2", "3", "4", "5"}).props,
            (Props{"text=1\\n2\\n3", "x=5cm", "y=10cm", "width=16cm", "height=4cm", "font=Microsoft YaHei",
                   "size=16pt", "color=CCCCCC", "align=center"}));
}

TEST(SlideShapes, HeightsAreCappedAndWrittenInShortestForm) {
  const struct {
    SlideBlock block;
    std::string height;
  } cases[] = {
      {BulletList{{"a", "b"}}, "height=2.2cm"},
      {BulletList{Strings(30, "x")}, "height=14cm"},
      {Table{{"h"}, {}}, "height=2.2cm"},
      {Table{{"h"}, std::vector<Strings>(20, {"r"})}, "height=12cm"},
      {CodeBlock{Strings(40, "x")}, "height=14cm"},
  };
  for (const auto& c : cases) {
    const auto props = block_shape(c.block).props;
    EXPECT_NE(std::find(props.begin(), props.end(), c.height), props.end()) << c.height;
  }
  EXPECT_EQ(shortest_decimal(0.1 + 0.2), "0.30000000000000004");
  EXPECT_EQ(shortest_decimal(14.0), "14");
}

// Shape texts read backslash-n as a paragraph break and a doubled backslash
// as one, so the lines' own backslashes are doubled: code keeps "\n" literally.
TEST(SlideShapes, BackslashesInShapeTextsSurviveTheToolsLineBreaks) {
  EXPECT_EQ(shape_text({R"(printf("a\n");)", R"(C:\dir\)"}), R"(printf("a\\n");\nC:\\dir\\)");
  EXPECT_EQ(block_shape(Paragraph{R"(a\nb)"}).props.front(), R"(text=a\\nb)");
  EXPECT_EQ(subtitle_shape({R"(x\y)"}).props.front(), R"(text=x\\y)");
  EXPECT_EQ(shape_text({}), "");
}

TEST(SlideShapes, CsvCellsAreQuotedOnlyWhenTheyMustBe) {
  const std::pair<std::string, std::string> cases[] = {
      {"plain", "plain"}, {"a,b", "\"a,b\""}, {"a;b", "\"a;b\""}, {"say \"x\"", "\"say \"\"x\"\"\""}, {"", ""}};
  for (const auto& [cell, expected] : cases) EXPECT_EQ(csv_cell(cell), expected);
  EXPECT_TRUE(is_list_item("12. twelve"));
  EXPECT_FALSE(is_list_item("12.twelve"));
  EXPECT_EQ(strip_list_marker("12. twelve"), "twelve");
  EXPECT_EQ(strip_list_marker("plain"), "plain");
}

TEST(ExtractTables, PipeTablesBecomeRowsOfCells) {
  const struct {
    const char* name;
    std::string markdown;
    std::vector<SheetTable> tables;
  } cases[] = {
      {"no tables", "# Title\n\ntext | with bar\n", {}},
      {"a blank line separates two tables", "|a|b|\n|-|-|\n|1|2|\n\n|c|\n|3|",
       {{{"a", "b"}, {"1", "2"}}, {{"c"}, {"3"}}}},
      {"a separator between rows is skipped", "|a|\n|---|\n|b|", {{{"a"}, {"b"}}}},
      {"a trailing space after the last bar still counts", "|a| \n  |b|", {{{"a"}, {"b"}}}},
      {"a line without outer bars ends the table", "|a|\nb | c\n|d|", {{{"a"}}, {{"d"}}}},
      {"empty cells vanish and the rest move left", "| | x |  | y |", {{{"x", "y"}}}},
      {"alignment marks with colons stay", "|a|\n|:---:|", {{{"a"}, {":---:"}}}},
      {"a line of empty cells is skipped, the table stays open", "|a|\n| | |\n|b|", {{{"a"}, {"b"}}}},
      {"rows keep their own lengths", "|a|b|c|\n|1|", {{{"a", "b", "c"}, {"1"}}}},
      {"a lone bar is no row", "|", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(extract_tables(c.markdown), c.tables) << c.name;
}

TEST(ExtractTables, CsvTextQuotesCommasQuotesAndLineFeedsOnly) {
  EXPECT_EQ(csv_text({{"a,b", "c;d", "say \"x\""}, {"line\nfeed"}, {"plain"}}),
            "\"a,b\",c;d,\"say \"\"x\"\"\"\n\"line\nfeed\"\nplain");
  EXPECT_EQ(clean_cell("  ---  "), std::nullopt);
  EXPECT_EQ(clean_cell(" "), std::nullopt);
  EXPECT_EQ(clean_cell(" -x "), std::optional<std::string>("-x"));
  EXPECT_EQ(sheet_name(0), "Sheet1");
  EXPECT_EQ(sheet_name(11), "Sheet12");
}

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
  for (const auto& c : cases) EXPECT_EQ(detect_heading(c.text), c.heading) << c.text;
}

TEST(JsonToMarkdown, DocumentShapesAndTheirFallbacks) {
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
  for (const auto& c : cases) EXPECT_EQ(json_to_markdown(ToolJson::parse(c.json)), c.markdown) << c.name;
}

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
  for (const auto& c : cases) EXPECT_EQ(block_to_markdown(ToolJson::parse(c.block)), c.markdown) << c.name;
}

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
  for (const auto& c : cases) EXPECT_EQ(presentation_to_markdown(c.answer), c.markdown) << c.name;
}

TEST(CollectText, StringsInOrderWithObjectValuesByKey) {
  EXPECT_EQ(collect_text(ToolJson::parse(R"({"b":[" x ",2,{"d":"y","c":"z"}],"a":"w","e":null,"f":"  "})")),
            (Strings{"w", "x", "z", "y"}));
  EXPECT_EQ(collect_text(ToolJson::parse("true")), Strings{});
}

}  // namespace
}  // namespace inkpress::office
