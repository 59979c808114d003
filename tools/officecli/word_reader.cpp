/*
 * Turns the body of a Word package's main document into a JSON list of elements in document order.
 * The WordReader constructor loads the main part, the external hyperlink targets from its
 * relationships, its paragraph and character styles and its numbering part. elements() then walks
 * the body, and each paragraph's style chain, numbering and text decide whether it becomes a
 * heading, list item, quote, code line, rule or plain paragraph. Code-styled paragraphs gather in
 * a pending block that flush_code emits before any other element and once more at the end. List
 * counters per numbering instance carry across the whole walk, so item numbers depend on reading
 * order.
 */
#include "word_reader.hpp"

#include <algorithm>
#include <cctype>
#include <map>
#include <optional>
#include <string>

#include "document_kind.hpp"
#include "opc.hpp"
#include "package.hpp"
#include "text_budget.hpp"
#include "xml_part.hpp"

namespace officecli {
namespace {

using Json = nlohmann::ordered_json;

// Normalises a name for comparison by lowercasing it and dropping spaces, underscores and hyphens:
// "Heading 1" becomes "heading1" and "Source_Code" becomes "sourcecode".
std::string lowered_without_spaces(std::string_view text) {
  std::string result;
  for (char c : text)
    if (c != ' ' && c != '_' && c != '-') result += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return result;
}

// A paragraph's list membership: the numbering instance id as written, and its level from 0 to 8.
struct Numbering {
  std::string num_id;
  int level = 0;
};

// A paragraph style as read; based_on holds the parent style's id and is empty at the root of a
// chain.
struct Style {
  std::string name;
  std::string based_on;
  std::optional<int> outline_level;
  std::optional<Numbering> numbering;
};

// Returns nothing without numPr. A missing ilvl means level 0 and other values are clamped ("12"
// gives 8, "-1" gives 0). num_id may come back empty when numId is missing, and list_numbering
// rejects that.
std::optional<Numbering> numbering_of(const pugi::xml_node& paragraph_properties) {
  const auto numbering = child(paragraph_properties, "numPr");
  if (!numbering) return std::nullopt;
  Numbering result;
  result.num_id = std::string(attribute(child(numbering, "numId"), "val"));
  const std::string level(attribute(child(numbering, "ilvl"), "val"));
  result.level = level.empty() ? 0 : std::clamp(std::atoi(level.c_str()), 0, 8);
  return result;
}

// A non-numeric val reads as 0; the range is not checked here, so callers accept only 0 to 8.
std::optional<int> outline_level_of(const pugi::xml_node& paragraph_properties) {
  const auto outline = child(paragraph_properties, "outlineLvl");
  if (!outline) return std::nullopt;
  return std::atoi(std::string(attribute(outline, "val")).c_str());
}

class WordReader {
 public:
  // Styles and numbering are loaded only when the main part's relationships name them and the
  // target exists. Otherwise styles_ stays empty and numbering_ has no root, so number_format
  // falls back to "bullet" and number_start to 1.
  explicit WordReader(const Package& package) : package_(package), budget_(package.path()) {
    const std::string main = load_main_part(document_, package, Kind::word);
    const Relationships relationships(package, main);
    read_hyperlinks(package, main);
    if (const auto* styles = relationships.of_kind("styles"); styles && package.find(styles->target))
      read_styles(styles->target);
    if (const auto* numbering = relationships.of_kind("numbering"); numbering && package.find(numbering->target))
      load_part(numbering_, package, numbering->target);
  }

  // Counters and the heading flag are not reset between calls, so describe_word makes one call per
  // reader; the final flush emits a code block that ends the body.
  Json elements() {
    Json list = Json::array();
    if (auto body = child(document_.document_element(), "body")) read_blocks(body, list);
    flush_code(list);
    return list;
  }

  // Whether any paragraph is a heading by its style or outline level.
  bool has_heading_styles() const { return heading_styles_; }

 private:
  // External link targets by relationship id (the general reader keeps only parts).
  void read_hyperlinks(const Package& package, const std::string& main) {
    // For "word/document.xml" the folder is "word/" and the part is
    // "word/_rels/document.xml.rels"; a main part at the root gives "_rels/document.xml.rels".
    const auto slash = main.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : main.substr(0, slash + 1);
    const std::string part = folder + "_rels/" + main.substr(folder.size()) + ".rels";
    if (!package.find(part)) return;
    pugi::xml_document rels;
    load_part(rels, package, part);
    // Keeps only relationships whose Type ends in "/hyperlink", in file order; collect_runs scans
    // all of them, so the last entry with a repeated id wins.
    for (auto node : rels.document_element().children())
      if (std::string_view(node.attribute("Type").value()).ends_with("/hyperlink"))
        relationships_.emplace_back(node.attribute("Id").value(), node.attribute("Target").value());
  }

  void read_styles(const std::string& part) {
    pugi::xml_document styles;
    load_part(styles, package_, part);
    for (auto node : styles.document_element().children()) {
      // Character styles map their id to the compared name, which collect_runs checks for
      // "strong", "emphasis" and code styles; only paragraph styles go on to styles_.
      if (local_name(node) == "style" && attribute(node, "type") == "character")
        character_styles_[std::string(attribute(node, "styleId"))] =
            lowered_without_spaces(attribute(child(node, "name"), "val"));
      if (local_name(node) != "style" || attribute(node, "type") != "paragraph") continue;
      Style style;
      style.name = std::string(attribute(child(node, "name"), "val"));
      style.based_on = std::string(attribute(child(node, "basedOn"), "val"));
      const auto properties = child(node, "pPr");
      style.outline_level = outline_level_of(properties);
      style.numbering = numbering_of(properties);
      // A later style with the same styleId replaces an earlier one.
      styles_[std::string(attribute(node, "styleId"))] = std::move(style);
    }
  }

  // Walks a style and the styles it is based on, nearest first.
  template <class Visit>
  void for_style_chain(std::string id, Visit visit) const {
    // The depth limit of 20 keeps a basedOn cycle (A based on B, B based on A) from looping; the
    // walk also ends at an empty based_on, an unknown id, or when visit returns true.
    for (int depth = 0; depth < 20 && !id.empty(); ++depth) {
      const auto found = styles_.find(id);
      if (found == styles_.end()) return;
      if (visit(id, found->second)) return;
      id = found->second.based_on;
    }
  }

  // 1 to 9 for a heading style of any producer: named "heading N" (Word keeps
  // the English name whatever the language of the interface), "Title", or
  // carrying an outline level.
  std::optional<int> heading_level(const std::string& style_id, const pugi::xml_node& properties) const {
    // The paragraph's own outline level wins over its style; 0 to 8 map to levels 1 to 9, and
    // values outside that range (such as 9) fall through to the style chain.
    if (auto direct = outline_level_of(properties); direct && *direct >= 0 && *direct <= 8) return *direct + 1;
    std::optional<int> level;
    for_style_chain(style_id, [&](const std::string& id, const Style& style) {
      const std::string name = lowered_without_spaces(style.name.empty() ? id : style.name);
      // "Heading 3" becomes "heading3": eight characters, the "heading" prefix and digit 3, so
      // level 3. "heading10" has nine characters and does not match.
      if (name.size() == 8 && name.rfind("heading", 0) == 0 && name[7] >= '1' && name[7] <= '9') {
        level = name[7] - '0';
      } else if (name == "title") {
        level = 1;
      } else if (style.outline_level && *style.outline_level >= 0 && *style.outline_level <= 8) {
        level = *style.outline_level + 1;
      }
      // The nearest style that yields a level ends the walk, so "heading 2" based on a style with
      // outline level 0 gives level 2.
      return level.has_value();
    });
    return level;
  }

  // The style's name as compared: lower case without blanks, the id when it has none.
  std::string style_name(const std::string& style_id) const {
    const auto found = styles_.find(style_id);
    // Only the style's own name counts here, not the styles it is based on.
    return lowered_without_spaces(found == styles_.end() || found->second.name.empty() ? style_id : found->second.name);
  }

  bool is_quote_style(const std::string& style_id) const {
    const std::string name = style_name(style_id);
    return name == "quote" || name == "blocktext" || name == "intensequote";
  }

  // The entries and title of a table of contents, which the headings give again.
  bool is_contents_style(const std::string& style_id) const {
    const std::string name = style_name(style_id);
    // "TOC 1" becomes "toc1" and matches, while "toc10" does not; read_paragraph drops these
    // paragraphs because the headings already give their text.
    return name == "tocheading" || (name.size() == 4 && name.rfind("toc", 0) == 0 && name[3] >= '1' && name[3] <= '9');
  }

  bool is_code_style(const std::string& style_id) const {
    bool code = false;
    // The whole chain is checked, and the walk stops at the first code name, so a style based on
    // "Source Code" counts as code.
    for_style_chain(style_id, [&](const std::string& id, const Style& style) {
      const std::string name = lowered_without_spaces(style.name.empty() ? id : style.name);
      code = name == "sourcecode" || name == "preformattedtext" || name == "htmlpreformatted" || name == "code" ||
             name == "codeblock" || name == "plaintext";
      return code;
    });
    return code;
  }

  std::optional<Numbering> list_numbering(const std::string& style_id, const pugi::xml_node& properties) const {
    // Direct numbering wins, and the chain is consulted only without it. A numId of "0" or an
    // empty one means no list, so a direct numId 0 also hides the style's numbering.
    auto numbering = numbering_of(properties);
    if (!numbering)
      for_style_chain(style_id, [&](const std::string&, const Style& style) {
        numbering = style.numbering;
        return numbering.has_value();
      });
    if (!numbering || numbering->num_id.empty() || numbering->num_id == "0") return std::nullopt;
    return numbering;
  }

  // The number format of a list level: "bullet", "decimal", "none", ...
  std::string number_format(const Numbering& numbering) const {
    // Looks first for an lvlOverride of the matching num, then for the lvl in its abstractNum.
    // Without a numbering part or any format found, the result is "bullet".
    const auto root = numbering_.document_element();
    if (!root) return "bullet";
    const std::string level = std::to_string(numbering.level);
    const auto format_in = [&](const pugi::xml_node& holder) -> std::string {
      for (auto lvl : holder.children())
        if (local_name(lvl) == "lvl" && attribute(lvl, "ilvl") == level) return std::string(attribute(child(lvl, "numFmt"), "val"));
      return {};
    };
    std::string abstract_id;
    for (auto num : root.children()) {
      if (local_name(num) != "num" || attribute(num, "numId") != numbering.num_id) continue;
      for (auto override : num.children())
        if (local_name(override) == "lvlOverride" && attribute(override, "ilvl") == level)
          if (auto format = format_in(override); !format.empty()) return format;
      // When several num elements share the id, the last one's abstractNumId is used.
      abstract_id = std::string(attribute(child(num, "abstractNumId"), "val"));
    }
    for (auto abstract : root.children())
      if (local_name(abstract) == "abstractNum" && attribute(abstract, "abstractNumId") == abstract_id)
        if (auto format = format_in(abstract); !format.empty()) return format;
    return "bullet";
  }

  // The number a list level starts at: its override, else its definition's start.
  int number_start(const Numbering& numbering) const {
    const auto root = numbering_.document_element();
    if (!root) return 1;
    const std::string level = std::to_string(numbering.level);
    // For an lvlOverride, startOverride is tried first, then a start inside the override's own
    // lvl; for an abstract lvl, its start is used.
    const auto start_in = [&](const pugi::xml_node& holder, const char* element) -> std::optional<int> {
      for (auto node : holder.children())
        if (local_name(node) == element && attribute(node, "ilvl") == level) {
          const auto start = child(node, local_name(node) == "lvlOverride" ? "startOverride" : "start");
          // A non-numeric start reads as 0.
          if (start) return std::atoi(std::string(attribute(start, "val")).c_str());
          if (auto lvl = child(node, "lvl"); lvl && child(lvl, "start"))
            return std::atoi(std::string(attribute(child(lvl, "start"), "val")).c_str());
        }
      return std::nullopt;
    };
    std::string abstract_id;
    for (auto num : root.children()) {
      if (local_name(num) != "num" || attribute(num, "numId") != numbering.num_id) continue;
      if (auto start = start_in(num, "lvlOverride")) return *start;
      abstract_id = std::string(attribute(child(num, "abstractNumId"), "val"));
    }
    for (auto abstract : root.children())
      if (local_name(abstract) == "abstractNum" && attribute(abstract, "abstractNumId") == abstract_id)
        if (auto start = start_in(abstract, "lvl")) return *start;
    return 1;
  }

  // The item's number: its level's count in its list, which a shallower item starts again.
  int item_number(const Numbering& numbering) {
    // There are nine counters per numbering instance. Levels 0, 1, 1, 0 starting at 1 give 1, 1,
    // 2, 2; the second level-0 item clears level 1, so the next level-1 item starts again.
    // Paragraphs outside the list clear nothing, so an interrupted list keeps counting.
    auto& counts = counters_[numbering.num_id];
    counts.resize(9, 0);
    for (int deeper = numbering.level + 1; deeper < 9; ++deeper) counts[deeper] = 0;
    int& count = counts[numbering.level];
    count = count == 0 ? number_start(numbering) : count + 1;
    return count;
  }

  // A toggle present without val is on, and "0", "false" or "off" turn it off; only the run's
  // direct properties are checked, not its style.
  static bool switched_on(const pugi::xml_node& toggle) {
    if (!toggle) return false;
    const auto value = attribute(toggle, "val");
    return value.empty() || (value != "0" && value != "false" && value != "off");
  }

  bool monospace(const pugi::xml_node& properties) const {
    // Only the ASCII font of the run's direct properties decides monospace.
    const std::string font = lowered_without_spaces(attribute(child(properties, "rFonts"), "ascii"));
    return font == "consolas" || font == "couriernew" || font == "courier" || font == "menlo" || font == "monaco" ||
           font == "sourcecodepro" || font == "dejavusansmono" || font == "liberationmono";
  }

  // The runs of a paragraph with their formatting and link targets; runs
  // side by side formatted alike are one.
  void collect_runs(const pugi::xml_node& node, const std::string& link, Json& runs) {
    // Runs with empty text are skipped before merging, so they never split a stretch. Runs equal
    // in every key but text are joined: bold "Hel" then bold "lo" make one bold "Hello".
    for (auto c = node.first_child(); c; c = c.next_sibling()) {
      if (c.type() != pugi::node_element) continue;
      const auto name = local_name(c);
      if (name == "r") {
        std::string text;
        collect_text(c, text);
        if (text.empty()) continue;
        const auto properties = child(c, "rPr");
        const auto style = character_styles_.find(std::string(attribute(child(properties, "rStyle"), "val")));
        const std::string style_name = style == character_styles_.end() ? std::string() : style->second;
        Json run{{"text", text}};
        if (switched_on(child(properties, "b")) || style_name == "strong") run["bold"] = true;
        if (switched_on(child(properties, "i")) || style_name == "emphasis") run["italic"] = true;
        if (switched_on(child(properties, "strike")) || switched_on(child(properties, "dstrike"))) run["strike"] = true;
        if (monospace(properties) || style_name == "verbatimchar" || style_name == "htmlcode" || style_name == "code" ||
            style_name == "sourcecode")
          run["code"] = true;
        if (!link.empty()) run["link"] = link;
        if (!runs.empty()) {
          Json& last = runs.back();
          Json without = last;
          without.erase("text");
          Json mine = run;
          mine.erase("text");
          if (without == mine) {
            last["text"] = last["text"].get<std::string>() + text;
            continue;
          }
        }
        runs.push_back(std::move(run));
      } else if (name == "hyperlink") {
        std::string target;
        // An unknown relationship id leaves the target empty, so those runs carry no link; an
        // anchor gives an internal "#name" target.
        if (const auto id = relationship_id(c); !id.empty()) {
          for (auto rel : relationships_)
            if (rel.first == id) target = rel.second;
        } else if (const auto anchor = attribute(c, "anchor"); !anchor.empty()) {
          target = "#" + std::string(anchor);
        }
        collect_runs(c, target, runs);
      } else if (name == "ins" || name == "smartTag" || name == "customXml" || name == "fldSimple" || name == "moveTo") {
        collect_runs(c, link, runs);
      } else if (name == "sdt") {
        collect_runs(child(c, "sdtContent"), link, runs);
      }
    }
  }

  // The visible text under a node: deleted text, field instructions and
  // drawings are left out; tabs and line breaks are kept.
  void collect_text(const pugi::xml_node& node, std::string& text) {
    for (auto c = node.first_child(); c; c = c.next_sibling()) {
      if (c.type() != pugi::node_element) continue;
      const auto name = local_name(c);
      // Each text piece is charged to budget_ before it is appended.
      if (name == "t") {
        const std::string_view piece = c.text().get();
        budget_.spend(piece.size());
        text += piece;
      } else if (name == "tab") {
        // Only a tab element directly inside a run adds a tab character.
        if (local_name(c.parent()) == "r") text += '\t';
      } else if (name == "br" || name == "cr") {
        // A plain break or cr adds a newline, while page and column breaks add nothing.
        if (attribute(c, "type") != "page" && attribute(c, "type") != "column") text += '\n';
      } else if (name == "noBreakHyphen") {
        text += '-';
      } else if (name == "del" || name == "delText" || name == "instrText" || name == "moveFrom" || name == "drawing" ||
                 name == "pict" || name == "object" || name == "pPr" || name == "rPr" || name == "footnoteReference" ||
                 name == "commentReference" || name == "AlternateContent") {
        continue;
      } else {
        // Any other element is descended into, so text under hyperlinks, insertions, content
        // controls and field results is collected.
        collect_text(c, text);
      }
    }
  }

  void read_blocks(const pugi::xml_node& container, Json& list) {
    for (auto node = container.first_child(); node; node = node.next_sibling()) {
      // Other block elements such as sectPr are ignored; a table flushes any pending code first so
      // the order of blocks is kept.
      if (node.type() != pugi::node_element) continue;
      const auto name = local_name(node);
      if (name == "p") {
        read_paragraph(node, list);
      } else if (name == "tbl") {
        flush_code(list);
        list.push_back(table_element(node));
      } else if (name == "sdt") {
        if (auto content = child(node, "sdtContent")) read_blocks(content, list);
      } else if (name == "customXml" || name == "ins" || name == "moveTo") {
        read_blocks(node, list);
      }
    }
  }

  void read_paragraph(const pugi::xml_node& paragraph, Json& list) {
    const auto properties = child(paragraph, "pPr");
    const std::string style_id(attribute(child(properties, "pStyle"), "val"));
    std::string text;
    collect_text(paragraph, text);

    // The one-line code paragraphs "a", "b" and "c" make one block "a\nb\nc". A paragraph "x\ny"
    // first flushes what is pending, then forms its own block and flushes it. The indent of the
    // last paragraph added is the block's.
    if (is_code_style(style_id)) {
      // A paragraph with line breaks is a whole block; paragraphs of one
      // line each are the lines of one.
      if (text.find('\n') != std::string::npos) flush_code(list);
      code_ += (code_started_ ? "\n" : "") + text;
      code_started_ = true;
      code_indent_ = indent_of(properties);
      if (text.find('\n') != std::string::npos) flush_code(list);
      return;
    }
    flush_code(list);
    // Contents entries are dropped, but only after any pending code has been flushed.
    if (is_contents_style(style_id)) return;
    // An empty or whitespace-only paragraph never becomes an element itself: it gives a rule when
    // it has a bottom border not set to "none", and otherwise nothing.
    const bool blank = std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c); });
    if (blank) {
      if (auto border = child(child(properties, "pBdr"), "bottom"); border && attribute(border, "val") != "none")
        list.push_back(Json{{"type", "rule"}});
      return;
    }
    Json runs = Json::array();
    collect_runs(paragraph, "", runs);
    // The order of the checks decides precedence: heading, list numbering, quote style, typed
    // bullet, then plain paragraph.
    if (const auto level = heading_level(style_id, properties)) {
      heading_styles_ = true;
      list.push_back(Json{{"type", "heading"}, {"level", *level}, {"text", text}, {"runs", runs}});
    } else if (const auto numbering = list_numbering(style_id, properties)) {
      const std::string format = number_format(*numbering);
      // The format "none" gives a paragraph that keeps its level, and any format other than
      // bullet, such as decimal, gives an ordered item; only ordered items advance a counter.
      const char* type = format == "bullet" ? "list-item" : format == "none" ? "paragraph" : "ordered-list-item";
      Json item{{"type", type}, {"text", text}, {"runs", runs}, {"level", numbering->level}};
      if (format != "bullet" && format != "none") item["number"] = item_number(*numbering);
      list.push_back(std::move(item));
    } else if (is_quote_style(style_id)) {
      list.push_back(Json{{"type", "quote"}, {"text", text}, {"runs", runs}});
    } else if (text.rfind("\xE2\x80\xA2 ", 0) == 0) {
      // A bullet typed into the text is a list item too.
      const auto start = text.find_first_not_of(' ', 4);
      // The 4 skips the bullet's three UTF-8 bytes and its space, and further spaces are skipped
      // too; this item carries no runs, so its formatting and links are lost.
      list.push_back(Json{{"type", "list-item"}, {"text", start == std::string::npos ? "" : text.substr(start)}});
    } else {
      list.push_back(Json{{"type", "paragraph"}, {"text", text}, {"runs", runs}});
    }
    // Headings, quotes, paragraphs and typed bullet items get an indent; list items with numbering
    // do not.
    if (const int indent = indent_of(properties); indent > 0 && list.back().value("type", "") != "list-item" &&
                                                   list.back().value("type", "") != "ordered-list-item")
      list.back()["indent"] = indent;
  }

  // How many half-inch steps the paragraph is indented by its own
  // formatting: a block of a list item sits at its item's text.
  static int indent_of(const pugi::xml_node& properties) {
    const auto indent = child(properties, "ind");
    std::string left(attribute(indent, "left"));
    if (left.empty()) left = std::string(attribute(indent, "start"));
    // Indents are in twentieths of a point, with 720 making half an inch, and adding 360 rounds to
    // the nearest step: left="1080" gives 2 and "300" gives 0. Negative values clamp to 0 and
    // large ones to 9; "start" is read when "left" is absent.
    return left.empty() ? 0 : std::clamp((std::atoi(left.c_str()) + 360) / 720, 0, 9);
  }

  void flush_code(Json& list) {
    // Does nothing when no code is pending, so it can be called before every other element.
    if (!code_started_) return;
    list.push_back(Json{{"type", "code-block"}, {"text", code_}});
    if (code_indent_ > 0) list.back()["indent"] = code_indent_;
    code_indent_ = 0;
    code_.clear();
    code_started_ = false;
  }

  // A table: its cell texts, each cell's runs, whether its first row is a
  // header and the alignment of the first row's cells.
  Json table_element(const pugi::xml_node& table) {
    // A table gets two views: rows, a plain-text grid padded for spans, and cells, the runs of
    // each cell without padding. Header comes only from tblHeader on the first tr.
    Json element{{"type", "table"}, {"rows", table_rows(table)}};
    Json cells = Json::array();
    Json align = Json::array();
    bool header = false;
    for (auto row : table.children()) {
      if (local_name(row) != "tr") continue;
      const bool first = cells.empty();
      // cells is empty only before the first row has been added, so first marks the first tr.
      if (first) header = static_cast<bool>(child(child(row, "trPr"), "tblHeader"));
      Json row_cells = Json::array();
      for (auto cell : row.children()) {
        if (local_name(cell) != "tc") continue;
        Json runs = Json::array();
        for (auto block : cell.children())
          if (local_name(block) == "p") {
            // A cell's paragraphs are joined by a single-space run; it has no formatting, so it
            // merges into a plain neighbouring run.
            if (!runs.empty()) runs.push_back(Json{{"text", " "}});
            collect_runs(block, "", runs);
            // Each paragraph of a first-row cell adds one entry, empty without jc, so a cell of
            // two paragraphs adds two.
            if (first) align.push_back(std::string(attribute(child(child(block, "pPr"), "jc"), "val")));
          }
        row_cells.push_back(std::move(runs));
      }
      cells.push_back(std::move(row_cells));
    }
    element["cells"] = std::move(cells);
    element["header"] = header;
    element["align"] = std::move(align);
    return element;
  }

  // Rows of cell texts; a cell spanning columns is followed by empty cells so
  // that the columns stay aligned.
  Json table_rows(const pugi::xml_node& table) {
    Json rows = Json::array();
    for (auto row : table.children()) {
      if (local_name(row) != "tr") continue;
      Json cells = Json::array();
      for (auto cell : row.children()) {
        if (local_name(cell) != "tc") continue;
        std::string text;
        for (auto block : cell.children()) {
          // Nested tables count in this text view, though the runs view in table_element reads
          // only a cell's paragraphs.
          if (local_name(block) != "p" && local_name(block) != "tbl") continue;
          std::string piece;
          collect_text(block, piece);
          if (!piece.empty()) text += (text.empty() ? "" : " ") + piece;
        }
        // Line breaks become spaces so that each cell stays on one line.
        std::replace(text.begin(), text.end(), '\n', ' ');
        const auto cell_properties = child(cell, "tcPr");
        // A vMerge without val, or with any val other than "restart", continues a vertical merge,
        // and its text is emptied.
        if (auto merge = child(cell_properties, "vMerge"); merge && attribute(merge, "val") != "restart") text.clear();
        cells.push_back(text);
        const std::string span(attribute(child(cell_properties, "gridSpan"), "val"));
        // gridSpan "3" adds two empty cells after the text; the clamp to 1 to 64 means "0" or a
        // non-numeric span adds none.
        for (int extra = span.empty() ? 0 : std::clamp(std::atoi(span.c_str()), 1, 64) - 1; extra > 0; --extra)
          cells.push_back("");
      }
      rows.push_back(std::move(cells));
    }
    return rows;
  }

  const Package& package_;
  TextBudget budget_;
  pugi::xml_document document_;
  // Has no root when the package has no numbering part.
  pugi::xml_document numbering_;
  std::map<std::string, Style> styles_;
  std::map<std::string, std::string> character_styles_;  // id → name as compared
  std::vector<std::pair<std::string, std::string>> relationships_;  // hyperlinks: id, target
  // Nine counts per numId, where zero means the level has not started.
  std::map<std::string, std::vector<int>> counters_;  // list counts by numbering instance
  bool heading_styles_ = false;
  int code_indent_ = 0;
  // The pending code block: its text so far, and code_started_ marks that it exists even when its
  // text is empty.
  std::string code_;
  bool code_started_ = false;
};

}  // namespace

// elements() must run before has_heading_styles, because the flag is set during the walk.
nlohmann::ordered_json describe_word(const Package& package) {
  WordReader reader(package);
  Json elements = reader.elements();
  return Json{{"elements", std::move(elements)}, {"headingStyles", reader.has_heading_styles()}};
}

}  // namespace officecli
