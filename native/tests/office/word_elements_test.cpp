// Markdown elements → the Word blocks each top-level block is added as: the
// styles, list numbering, runs, tables and bookmarks the tool is asked for.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "commands/office/markdown_elements.hpp"

namespace inkpress::office {
namespace {

using Json = nlohmann::json;

// Each element's blocks, checked to be one "blocks" add under /body.
std::vector<Json> blocks_of(const std::string& markdown, const WordOptions& options = {}) {
  ::testing::internal::CaptureStderr();
  // Stderr is captured around the parse and discarded, keeping the parser's log out of the test
  // output.
  const auto elements = markdown_to_elements(markdown, options);
  ::testing::internal::GetCapturedStderr();
  std::vector<Json> out;
  for (const auto& element : elements) {
    // Every element must be a single "blocks" add under /body carrying exactly one prop, "json="
    // followed by a JSON array. substr(5) strips that prefix before parsing.
    EXPECT_EQ(element.parent, "/body");
    EXPECT_EQ(element.type, "blocks");
    EXPECT_EQ(element.props.size(), 1u);
    EXPECT_TRUE(element.props[0].starts_with("json="));
    out.push_back(Json::parse(element.props[0].substr(5)));
  }
  return out;
}

std::string dumped(const std::vector<Json>& blocks) {
  std::string out;
  // Joins with newlines and adds none at the end, so no elements gives "".
  for (const auto& block : blocks) out += (out.empty() ? "" : "\n") + block.dump();
  return out;
}

// From these cases: each heading gets the next _TocN bookmark. A soft break joins with a space,
// while two trailing spaces or <br> give a break run. Unknown inline tags keep only their text. A
// numbered list keeps its start on every item, and a nested list takes a new id. Remote images
// become their alt text. A duplicate heading's "-1" slug links to the second bookmark. Unknown
// anchors stay as written.
TEST(WordElements, EachMarkdownElementAsksForItsWordForm) {
  const struct {
    const char* markdown;
    const char* blocks;  // one line per add
  } cases[] = {
      {"", ""},
      {"<!-- only a comment -->", ""},
      {"## Two *it*",
       R"([{"bookmark":{"id":1,"name":"_Toc1"},"runs":[{"text":"Two "},{"italic":true,"text":"it"}],"style":"Heading2","type":"paragraph"}])"},
      {"a **b** ~~c~~ `d|e` [f](http://x \"t\")",
       R"([{"runs":[{"text":"a "},{"bold":true,"text":"b"},{"text":" "},{"strike":true,"text":"c"},{"text":" "},{"code":true,"text":"d|e"},{"text":" "},{"link":"http://x","text":"f"}],"type":"paragraph"}])"},
      {"one\ntwo  \nthree <br> four <span>x</span>",
       R"([{"runs":[{"text":"one two"},{"break":true},{"text":"three "},{"break":true},{"text":" four "},{"text":"x"}],"type":"paragraph"}])"},
      {"- a\n  - b\n- [x] c",
       R"([{"list":{"kind":"bullet","level":0},"runs":[{"text":"a"}],"type":"paragraph"},{"list":{"kind":"bullet","level":1},"runs":[{"text":"b"}],"type":"paragraph"},{"list":{"kind":"bullet","level":0},"runs":[{"text":"☑ "},{"text":"c"}],"type":"paragraph"}])"},
      {"3. x\n\n   more\n4. y\n   1. z",
       R"([{"list":{"id":1,"kind":"number","level":0,"start":3},"runs":[{"text":"x"}],"type":"paragraph"},{"indent":1,"runs":[{"text":"more"}],"type":"paragraph"},{"list":{"id":1,"kind":"number","level":0,"start":3},"runs":[{"text":"y"}],"type":"paragraph"},{"list":{"id":2,"kind":"number","level":1,"start":1},"runs":[{"text":"z"}],"type":"paragraph"}])"},
      {"| A | B |\n|:-:|--:|\n| `x \\| y` | **2** |",
       R"([{"align":["center","right"],"header":1,"rows":[[[{"text":"A"}],[{"text":"B"}]],[[{"code":true,"text":"x | y"}],[{"bold":true,"text":"2"}]]],"type":"table"}])"},
      {"> q\n>\n> > deeper",
       R"([{"runs":[{"text":"q"}],"style":"Quote","type":"paragraph"},{"indent":1,"runs":[{"text":"deeper"}],"style":"Quote","type":"paragraph"}])"},
      {"```js\n  let a;\nb\tc\n```",
       R"([{"runs":[{"text":"  let a;\nb\tc"}],"style":"SourceCode","type":"paragraph"}])"},
      {"$$\n\\frac12\n$$", R"([{"math":"\\frac12","type":"paragraph"}])"},
      {"x $a^2$", R"([{"runs":[{"text":"x "},{"math":"a^2"}],"type":"paragraph"}])"},
      {"![alt](img/a%20b.png) ![r](https://e.org/r.png) ![d](data:image/png;base64,AA==)",
       R"([{"runs":[{"alt":"alt","image":"/docs/img/a b.png"},{"text":" "},{"text":"r"},{"text":" "},{"alt":"d","image":"data:image/png;base64,AA=="}],"type":"paragraph"}])"},
      {"***", R"([{"rule":true,"type":"paragraph"}])"},
      {"# Intro, Part\n\n# Intro, Part\n\n[back](#intro-part-1) [out](#nowhere)",
       "[{\"bookmark\":{\"id\":1,\"name\":\"_Toc1\"},\"runs\":[{\"text\":\"Intro, Part\"}],\"style\":\"Heading1\",\"type\":\"paragraph\"}]\n"
       "[{\"bookmark\":{\"id\":2,\"name\":\"_Toc2\"},\"runs\":[{\"text\":\"Intro, Part\"}],\"style\":\"Heading1\",\"type\":\"paragraph\"}]\n"
       R"([{"runs":[{"link":"#_Toc2","text":"back"},{"text":" "},{"link":"#nowhere","text":"out"}],"type":"paragraph"}])"},
  };
  WordOptions options;
  // Relative image paths are joined onto this folder and percent-decoded: img/a%20b.png becomes
  // /docs/img/a b.png. Data URLs are kept whole.
  options.image_folder = "/docs";
  for (const auto& c : cases) EXPECT_EQ(dumped(blocks_of(c.markdown, options)), c.blocks) << c.markdown;
}

TEST(WordElements, ATableOfContentsOpensTheDocumentWithTheHeadingsOfLevelsOneToThree) {
  WordOptions options;
  options.table_of_contents = true;
  const auto blocks = blocks_of("# A\n\n#### deep\n\n## B", options);
  // The contents block comes first, followed by one block for each of the three headings.
  ASSERT_EQ(blocks.size(), 4u);
  // The level-4 heading is left out of the entries but still takes _Toc2, so B is anchored at
  // _Toc3.
  EXPECT_EQ(blocks[0].dump(),
            R"([{"entries":[{"anchor":"_Toc1","level":1,"text":"A"},{"anchor":"_Toc3","level":2,"text":"B"}],"levels":3,"title":"目录","type":"toc"}])");
  // Default options add no contents block.
  EXPECT_EQ(blocks_of("# A").size(), 1u);  // none unless asked for
}

}  // namespace
}  // namespace inkpress::office
