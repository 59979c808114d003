#pragma once

// Markdown as a tree of blocks holding inline runs, parsed by md4c with the
// GitHub extensions (tables, strike-through, task lists) and $…$ / $$…$$
// math on: the one reading of a document that the Word, PowerPoint and Excel
// exports share. Footnotes are not a block of their own: md4c leaves
// "[^1]" and its definition as text.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace inkpress::office {

enum class RunKind : std::uint8_t {
  text,        // `text`, formatted by the flags (a soft line break is a space)
  math,        // inline formula: `text` is its LaTeX
  image,       // `text` is the alternative text, `source` the address as written
  line_break,  // a hard break (two spaces or a backslash at the line's end)
  html,        // inline raw HTML, `text` as written
};

struct Run {
  RunKind kind = RunKind::text;
  std::string text;
  bool bold = false;
  bool italic = false;
  bool strike = false;
  bool code = false;   // inline code: monospace, text verbatim
  std::string link;    // the target of the link this run is part of; empty outside links
  std::string source;  // image address
  std::string title;   // the image's or link's title

  bool operator==(const Run&) const = default;
};

using Runs = std::vector<Run>;

enum class Align : std::uint8_t { none, left, center, right };

enum class Task : std::uint8_t { none, open, done };

enum class BlockKind : std::uint8_t {
  heading,       // `level` 1–6, `runs`
  paragraph,     // `runs`
  bullet_list,   // `children` are list_item blocks
  ordered_list,  // `children` are list_item blocks, numbered from `start`
  list_item,     // `children` are its blocks (nested lists among them), `task`
  table,         // `rows` of cells (the first `header_rows` are the header), `align` per column
  quote,         // `children`
  code,          // `text` with its line breaks, `language` (the info string's first word), `fenced`
  math,          // display formula ($$…$$ alone in a paragraph): `text` is its LaTeX
  image,         // a paragraph holding one image and nothing else: `runs` is that image run
  rule,          // horizontal rule
  html,          // raw HTML block: `text` as written
};

struct Block {
  BlockKind kind = BlockKind::paragraph;
  int level = 0;
  Runs runs;
  std::vector<Block> children;
  unsigned start = 1;  // ordered lists
  bool tight = true;   // lists: items without blank lines between them
  Task task = Task::none;
  std::string text;
  std::string language;
  bool fenced = false;
  std::vector<std::vector<Runs>> rows;
  std::size_t header_rows = 0;
  std::vector<Align> align;

  bool operator==(const Block&) const = default;
};

// The blocks of a document, in order. Never fails: any text is Markdown.
std::vector<Block> parse_markdown_blocks(std::string_view markdown);

// The runs' text as a reader sees it: no formatting, images by their
// alternative text, formulas by their LaTeX, breaks as line feeds.
std::string plain_text(const Runs& runs);

}  // namespace inkpress::office
