// The block tree md4c gives the exports: each element kind and its details,
// written out compactly so that a table of cases shows the whole tree.

#include "commands/office/markdown_blocks.hpp"

#include <gtest/gtest.h>

namespace inkpress::office {
namespace {

// A run as [flags:text]: b bold, i italic, s strike, c code, m math,
// img(source), br, html; a link adds ->target.
std::string dump(const Run& run) {
  // Flags come first, in the fixed order b, i, s, c, so that one run always dumps the same way.
  std::string out = "[";
  if (run.bold) out += "b";
  if (run.italic) out += "i";
  if (run.strike) out += "s";
  if (run.code) out += "c";
  switch (run.kind) {
    case RunKind::math: out += "m"; break;
    case RunKind::image: out += "img(" + run.source + ")"; break;
    case RunKind::line_break: out += "br"; break;
    case RunKind::html: out += "html"; break;
    case RunKind::text: break;
  }
  // Image runs dump both their source, inside img(...), and their alt text after the colon.
  out += ":" + run.text;
  if (!run.link.empty()) out += "->" + run.link;
  return out + "]";
}

std::string dump(const Runs& runs) {
  std::string out;
  for (const auto& run : runs) out += dump(run);
  return out;
}

// Declared ahead because block dumps and list dumps call each other to descend into children.
std::string dump(const std::vector<Block>& blocks);

std::string dump(const Block& block) {
  switch (block.kind) {
    case BlockKind::heading: return "h" + std::to_string(block.level) + dump(block.runs);
    case BlockKind::paragraph: return "p" + dump(block.runs);
    case BlockKind::bullet_list: return std::string(block.tight ? "ul" : "ul-loose") + "(" + dump(block.children) + ")";
    case BlockKind::ordered_list:
      return "ol" + std::to_string(block.start) + (block.tight ? "" : "-loose") + "(" + dump(block.children) + ")";
    case BlockKind::list_item: {
      // A list item with no task mark prints nothing between li and its parentheses.
      const char* task = block.task == Task::open ? "[ ]" : block.task == Task::done ? "[x]" : "";
      return std::string("li") + task + "(" + dump(block.children) + ")";
    }
    case BlockKind::table: {
      std::string out = "table" + std::to_string(block.header_rows) + "<";
      // A column with no alignment given prints as "-", so the table in the cases gives "<-lcr>"
      // for ---, :--, :-: and --:.
      for (const auto a : block.align) out += a == Align::left ? "l" : a == Align::center ? "c" : a == Align::right ? "r" : "-";
      out += ">";
      for (const auto& row : block.rows) {
        out += "{";
        for (const auto& cell : row) out += "|" + dump(cell);
        out += "}";
      }
      return out;
    }
    case BlockKind::quote: return "quote(" + dump(block.children) + ")";
    // The fence shows only the first word of the info string: "python extra" gives <python>. An
    // indented block has an empty language.
    case BlockKind::code: return std::string(block.fenced ? "fence" : "indent") + "<" + block.language + ">" + block.text;
    case BlockKind::math: return "math:" + block.text;
    case BlockKind::image: return "image" + dump(block.runs);
    case BlockKind::rule: return "hr";
    case BlockKind::html: return "html:" + block.text;
  }
  // Reached only for a kind value outside the enumeration.
  return "?";
}

std::string dump(const std::vector<Block>& blocks) {
  std::string out;
  // Top-level blocks and child lists are joined by single spaces, with none at the ends.
  for (std::size_t i = 0; i < blocks.size(); ++i) out += (i ? " " : "") + dump(blocks[i]);
  return out;
}

// The cases cover, among others: a soft line break as a space, two trailing spaces as br, a link
// spread over each run it covers with its title dropped, entities decoded, a blank line inside an
// item making the list loose while it keeps its start of 3, an escaped bar kept inside code in a
// cell, and an image that stands alone becoming an image block while an inline image stays a run.
TEST(MarkdownBlocks, EachElementKindBecomesItsBlockWithItsDetails) {
  const struct {
    const char* markdown;
    const char* tree;
  } cases[] = {
      {"", ""},
      {"# One\n\n###### Six #", "h1[:One] h6[:Six]"},
      {"Title\n=====\n", "h1[:Title]"},
      {"plain **bold *both*** _it_ ~~gone~~ `a | b`", "p[:plain ][b:bold ][bi:both][: ][i:it][: ][s:gone][: ][c:a | b]"},
      {"two\nlines  \nhard", "p[:two lines][br:][:hard]"},
      {"[site **x**](https://e.org \"T\") and https://auto.org", "p[:site ->https://e.org][b:x->https://e.org][: and ][:https://auto.org->https://auto.org]"},
      {"&copy; &amp; &#x4E2D; &lt;b&gt;", "p[:© & 中 <b>]"},
      {"- a\n- b\n  - c\n", "ul(li(p[:a]) li(p[:b] ul(li(p[:c]))))"},
      {"3. three\n4. four\n\n   more\n", "ol3-loose(li(p[:three]) li(p[:four] p[:more]))"},
      {"- [ ] open\n- [x] done\n- plain", "ul(li[ ](p[:open]) li[x](p[:done]) li(p[:plain]))"},
      {"| A | B | C | D |\n|---|:--|:-:|--:|\n| 1 | `x \\| y` | **3** | [l](u) |\n",
       "table1<-lcr>{|[:A]|[:B]|[:C]|[:D]}{|[:1]|[c:x | y]|[b:3]|[:l->u]}"},
      {"> quoted\n> > deeper\n", "quote(p[:quoted] quote(p[:deeper]))"},
      {"```python extra\ndef f():\n    return 1\n```\n", "fence<python>def f():\n    return 1\n"},
      {"    indented\n", "indent<>indented\n"},
      {"$$\n\\frac{a}{b}\n$$\n", "math:\\frac{a}{b}"},
      {"Euler $e^{i\\pi}$ here", "p[:Euler ][m:e^{i\\pi}][: here]"},
      {"![a *picture*](pic.png \"t\")\n", "image[img(pic.png):a picture]"},
      {"see ![x](y.png) inline", "p[:see ][img(y.png):x][: inline]"},
      {"***\n", "hr"},
      {"<div>\nraw\n</div>\n", "html:<div>\nraw\n</div>\n"},
      {"a <br> b", "p[:a ][html:<br>][: b]"},
      {"中文段落，**加粗**。", "p[:中文段落，][b:加粗][:。]"},
  };
  // The Markdown is printed next to a failure so that the failing case can be found.
  for (const auto& c : cases) EXPECT_EQ(dump(parse_markdown_blocks(c.markdown)), c.tree) << c.markdown;
}

TEST(MarkdownBlocks, PlainTextReadsImagesFormulasAndBreaks) {
  const auto blocks = parse_markdown_blocks("**a** ![alt](p.png) $x^2$  \nb");
  ASSERT_EQ(blocks.size(), 1u);
  // Bold is reduced to its text, the image to its alt text, the formula to its source, and the
  // hard break to a newline.
  EXPECT_EQ(plain_text(blocks[0].runs), "a alt x^2\nb");
}

}  // namespace
}  // namespace inkpress::office
