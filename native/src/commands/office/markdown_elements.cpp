/*
 * Turns Markdown text into the element adds of a Word export: one add per top-level block, each
 * holding a JSON array of Word paragraphs and tables. markdown_to_elements parses the blocks and
 * then makes two passes with one WordBlocks. First, name_headings walks the top-level headings in
 * order and gives each a "_TocN" bookmark, a slug anchor and, for levels 1 to 3, a contents entry.
 * Second, top_level converts each block through add and list, rewriting "#" links through the
 * anchors and handing out the bookmarks in the same order. name_headings must therefore run before
 * any top_level call, and top_level must see the blocks in document order.
 */
#include "commands/office/markdown_elements.hpp"

#include <map>

#include <nlohmann/json.hpp>

#include "commands/office/markdown_blocks.hpp"
#include "commands/office/markdown_lines.hpp"
#include "commands/office/office_log.hpp"

namespace inkpress::office {
namespace {

using Json = nlohmann::json;

// Title and depth of the table of contents; a heading deeper than kContentsLevels still gets a
// bookmark but no entry.
constexpr const char* kContentsTitle = "目录";
constexpr int kContentsLevels = 3;

// The anchor a heading gets on a rendered page: lower case, punctuation
// dropped, blanks as hyphens, a number added to repeats ("intro-1").
std::string heading_slug(const std::string& text, std::map<std::string, int>& seen) {
  std::string slug;
  for (unsigned char c : text) {
    // Bytes of 0x80 and above pass the test, so multi-byte UTF-8 characters stay in the slug;
    // other punctuation and any white space but a plain blank are dropped.
    if (c >= 0x80 || std::isalnum(c) || c == '_' || c == '-') slug += static_cast<char>(std::tolower(c));
    else if (c == ' ') slug += '-';
  }
  // The count before the increment picks the suffix: a first "Intro" gives "intro" (count 0), a
  // second gives "intro-1".
  const int repeat = seen[slug]++;
  return repeat == 0 ? slug : slug + "-" + std::to_string(repeat);
}

bool has_scheme(const std::string& source) {
  const auto colon = source.find(':');
  if (colon == std::string::npos || colon < 2) return false;  // "C:" is a drive
  for (std::size_t i = 0; i < colon; ++i)
    if (!std::isalnum(static_cast<unsigned char>(source[i])) && source[i] != '+' && source[i] != '-' && source[i] != '.')
      return false;
  return true;
}

// Replaces each %XY with the byte of hex XY; a '%' without two hex digits after it is kept.
// "my%20pic.png" becomes "my pic.png", while "100%" stays as it is.
std::string percent_decoded(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size() && std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
        std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
      out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

// Holds one document's state across both passes (bookmarks, anchors, contents entries, list ids),
// so each document needs its own instance.
class WordBlocks {
 public:
  explicit WordBlocks(const WordOptions& options) : options_(options) {}

  // Headings get bookmarks that the table of contents and "#anchor" links point at.
  void name_headings(const std::vector<Block>& blocks) {
    std::map<std::string, int> seen;
    for (const auto& block : blocks) {
      if (block.kind != BlockKind::heading) continue;
      const std::string text = plain_text(block.runs);
      // Bookmarks are numbered from 1 in heading order, so the third heading gets "_Toc3".
      const std::string bookmark = "_Toc" + std::to_string(bookmarks_.size() + 1);
      anchors_[heading_slug(text, seen)] = bookmark;
      bookmarks_.push_back(bookmark);
      if (block.level <= kContentsLevels)
        contents_.push_back(Json{{"level", block.level}, {"text", text}, {"anchor", bookmark}});
    }
  }

  Json contents() const {
    return Json::array({Json{{"type", "toc"}, {"title", kContentsTitle}, {"levels", kContentsLevels}, {"entries", contents_}}});
  }

  Json top_level(const Block& block) {
    Json out = Json::array();
    add(block, out, {});
    return out;
  }

 private:
  // Where a block sits: its list level and item, its depth in quotes.
  struct Place {
    int list_level = -1;  // -1 outside lists
    int quote_depth = 0;
  };

  const WordOptions& options_;
  std::vector<std::string> bookmarks_;
  // Index of the next bookmark to hand out. add advances it only for headings outside lists and
  // quotes, which matches name_headings seeing only top-level blocks.
  std::size_t next_bookmark_ = 0;
  std::map<std::string, std::string> anchors_;
  Json contents_ = Json::array();
  // Each list, bulleted or numbered, takes the next id, but only numbered paragraphs carry it.
  long next_list_ = 1;

  std::string image_source(const std::string& source) const {
    if (source.starts_with("data:")) return source;
    std::string path = source.starts_with("file://") ? percent_decoded(source.substr(7)) : source;
    if (path != source || !has_scheme(path)) {
      std::filesystem::path file(path);
      if (!std::filesystem::exists(file)) file = percent_decoded(path);
      if (file.is_relative()) file = options_.image_folder / file;
      return file.string();
    }
    return {};  // on the network: not fetched
  }

  Json run_json(const Run& run) const {
    switch (run.kind) {
      case RunKind::line_break: return Json{{"break", true}};
      case RunKind::math: return Json{{"math", run.text}};
      case RunKind::image: {
        const std::string source = image_source(run.source);
        if (source.empty()) break;
        return Json{{"image", source}, {"alt", run.text}};
      }
      case RunKind::html: {
        const std::string tag = run.text;
        if (tag == "<br>" || tag == "<br/>" || tag == "<br />") return Json{{"break", true}};
        return nullptr;  // other inline HTML has no form in a word processor
      }
      case RunKind::text: break;
    }
    Json out{{"text", run.text}};
    if (run.bold) out["bold"] = true;
    if (run.italic) out["italic"] = true;
    if (run.strike) out["strike"] = true;
    if (run.code) out["code"] = true;
    if (!run.link.empty()) {
      std::string target = run.link;
      // "#Intro" is decoded and looked up among the slugs; a known one becomes "#_Toc1", an
      // unknown one is kept as written.
      if (target.starts_with("#"))
        if (auto bookmark = anchors_.find(percent_decoded(target.substr(1))); bookmark != anchors_.end())
          target = "#" + bookmark->second;
      out["link"] = target;
    }
    return out;
  }

  Json runs_json(const Runs& runs) const {
    Json out = Json::array();
    for (const auto& run : runs)
      if (Json json = run_json(run); !json.is_null()) out.push_back(std::move(json));
    return out;
  }

  static Json paragraph(const Place& place, Json runs) {
    Json p{{"type", "paragraph"}, {"runs", std::move(runs)}};
    if (place.quote_depth > 0) p["style"] = "Quote";
    // The first quote level shows as the Quote style, so only deeper quotes add indent. An item
    // paragraph at list_level 1 inside a depth-2 quote gives (1+1)+1 = 3.
    const int indent = (place.list_level + 1) + (place.quote_depth > 1 ? place.quote_depth - 1 : 0);
    if (indent > 0) p["indent"] = indent;
    return p;
  }

  void add(const Block& block, Json& out, const Place& place) {
    switch (block.kind) {
      case BlockKind::heading: {
        Json p{{"type", "paragraph"}, {"style", "Heading" + std::to_string(block.level)}, {"runs", runs_json(block.runs)}};
        // Bookmarks go only to headings outside lists and quotes, so the cursor stays in step with
        // the headings name_headings counted.
        if (place.list_level < 0 && place.quote_depth == 0 && next_bookmark_ < bookmarks_.size()) {
          p["bookmark"] = Json{{"id", next_bookmark_ + 1}, {"name", bookmarks_[next_bookmark_]}};
          ++next_bookmark_;
        }
        out.push_back(std::move(p));
        return;
      }
      case BlockKind::paragraph:
      case BlockKind::image: out.push_back(paragraph(place, runs_json(block.runs))); return;
      case BlockKind::math: {
        Json p = paragraph(place, Json::array());
        // The math paragraph keeps the style and indent of its place, with the formula in place of
        // runs.
        p.erase("runs");
        p["math"] = block.text;
        out.push_back(std::move(p));
        return;
      }
      case BlockKind::code: {
        std::string text = block.text;
        // Dropping the final line feed keeps an empty line from ending the code paragraph; inner
        // line feeds stay in its single run.
        if (text.ends_with('\n')) text.pop_back();
        Json p = paragraph(place, Json::array({Json{{"text", text}}}));
        p["style"] = "SourceCode";
        out.push_back(std::move(p));
        return;
      }
      case BlockKind::quote: {
        Place inner = place;
        ++inner.quote_depth;
        // A quote adds no element of its own: its children are emitted in its place, one quote
        // level deeper.
        for (const auto& child : block.children) add(child, out, inner);
        return;
      }
      case BlockKind::bullet_list:
      case BlockKind::ordered_list: list(block, out, place); return;
      case BlockKind::list_item: return;  // only inside lists
      case BlockKind::table: {
        Json rows = Json::array();
        for (const auto& row : block.rows) {
          Json cells = Json::array();
          for (const auto& cell : row) cells.push_back(runs_json(cell));
          rows.push_back(std::move(cells));
        }
        Json align = Json::array();
        for (const auto a : block.align)
          align.push_back(a == Align::left ? "left" : a == Align::center ? "center" : a == Align::right ? "right" : "");
        out.push_back(Json{{"type", "table"}, {"header", block.header_rows}, {"align", align}, {"rows", rows}});
        return;
      }
      case BlockKind::rule: out.push_back(Json{{"type", "paragraph"}, {"rule", true}}); return;
      case BlockKind::html: return;
    }
  }

  // An item's first paragraph carries its number or bullet; its further
  // blocks are indented to the item's text.
  void list(const Block& block, Json& out, const Place& place) {
    Place inner = place;
    // Levels are capped at 8, so lists nested deeper than nine levels share level 8.
    inner.list_level = std::min(place.list_level + 1, 8);
    const bool numbered = block.kind == BlockKind::ordered_list;
    const long id = next_list_++;
    for (const auto& item : block.children) {
      bool first = true;
      for (const auto& child : item.children) {
        const std::size_t before = out.size();
        add(child, out, inner);
        // Only the first child that is a paragraph or image and emitted something takes the
        // marker. For an item holding a code block and then a paragraph, the paragraph is marked.
        if (!first || out.size() == before || (child.kind != BlockKind::paragraph && child.kind != BlockKind::image)) continue;
        Json& p = out[before];
        // The marker's list level sets the indent, so the indent from Place is dropped.
        p.erase("indent");
        p["list"] = Json{{"kind", numbered ? "number" : "bullet"}, {"level", inner.list_level}};
        if (numbered) {
          p["list"]["id"] = id;
          p["list"]["start"] = block.start;
        }
        if (item.task != Task::none) p["runs"].insert(p["runs"].begin(), Json{{"text", item.task == Task::done ? "☑ " : "☐ "}});
        first = false;
      }
      // An item with no marked child gets an empty marked paragraph so the numbering counts it;
      // for an item holding only a code block, that paragraph follows the code.
      if (first) {  // an empty item keeps its number
        Json p{{"type", "paragraph"}, {"runs", Json::array()},
               {"list", Json{{"kind", numbered ? "number" : "bullet"}, {"level", inner.list_level}}}};
        if (numbered) {
          p["list"]["id"] = id;
          p["list"]["start"] = block.start;
        }
        out.push_back(std::move(p));
      }
    }
  }
};

// Compact output with non-ASCII kept as is; invalid UTF-8 is replaced rather than throwing.
std::string json_text(const Json& value) { return value.dump(-1, ' ', false, Json::error_handler_t::replace); }

}  // namespace

std::vector<DocElement> markdown_to_elements(std::string_view markdown, const WordOptions& options) {
  OfficeLog("markdown_to_elements")("input length: " + std::to_string(markdown.size()) + " chars, " +
                                    std::to_string(split_lines(markdown).size()) + " lines");
  const auto blocks = parse_markdown_blocks(markdown);
  WordBlocks word(options);
  // Must come before any top_level call, which relies on the bookmarks and anchors it fills.
  word.name_headings(blocks);
  std::vector<DocElement> elements;
  // The contents element goes first, ahead of every block.
  if (options.table_of_contents) elements.push_back({"/body", "blocks", {"json=" + json_text(word.contents())}});
  for (const auto& block : blocks) {
    const Json content = word.top_level(block);
    // A block that yields nothing, such as raw HTML, adds no element, so there can be fewer
    // elements than blocks.
    if (!content.empty()) elements.push_back({"/body", "blocks", {"json=" + json_text(content)}});
  }
  return elements;
}

}  // namespace inkpress::office
