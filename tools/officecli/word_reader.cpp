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

std::string lowered_without_spaces(std::string_view text) {
  std::string result;
  for (char c : text)
    if (c != ' ' && c != '_' && c != '-') result += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return result;
}

struct Numbering {
  std::string num_id;
  int level = 0;
};

struct Style {
  std::string name;
  std::string based_on;
  std::optional<int> outline_level;
  std::optional<Numbering> numbering;
};

std::optional<Numbering> numbering_of(const pugi::xml_node& paragraph_properties) {
  const auto numbering = child(paragraph_properties, "numPr");
  if (!numbering) return std::nullopt;
  Numbering result;
  result.num_id = std::string(attribute(child(numbering, "numId"), "val"));
  const std::string level(attribute(child(numbering, "ilvl"), "val"));
  result.level = level.empty() ? 0 : std::clamp(std::atoi(level.c_str()), 0, 8);
  return result;
}

std::optional<int> outline_level_of(const pugi::xml_node& paragraph_properties) {
  const auto outline = child(paragraph_properties, "outlineLvl");
  if (!outline) return std::nullopt;
  return std::atoi(std::string(attribute(outline, "val")).c_str());
}

class WordReader {
 public:
  explicit WordReader(const Package& package) : package_(package), budget_(package.path()) {
    const std::string main = load_main_part(document_, package, Kind::word);
    const Relationships relationships(package, main);
    if (const auto* styles = relationships.of_kind("styles"); styles && package.find(styles->target))
      read_styles(styles->target);
    if (const auto* numbering = relationships.of_kind("numbering"); numbering && package.find(numbering->target))
      load_part(numbering_, package, numbering->target);
  }

  Json elements() {
    Json list = Json::array();
    if (auto body = child(document_.document_element(), "body")) read_blocks(body, list);
    flush_code(list);
    return list;
  }

 private:
  void read_styles(const std::string& part) {
    pugi::xml_document styles;
    load_part(styles, package_, part);
    for (auto node : styles.document_element().children()) {
      if (local_name(node) != "style" || attribute(node, "type") != "paragraph") continue;
      Style style;
      style.name = std::string(attribute(child(node, "name"), "val"));
      style.based_on = std::string(attribute(child(node, "basedOn"), "val"));
      const auto properties = child(node, "pPr");
      style.outline_level = outline_level_of(properties);
      style.numbering = numbering_of(properties);
      styles_[std::string(attribute(node, "styleId"))] = std::move(style);
    }
  }

  // Walks a style and the styles it is based on, nearest first.
  template <class Visit>
  void for_style_chain(std::string id, Visit visit) const {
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
    if (auto direct = outline_level_of(properties); direct && *direct >= 0 && *direct <= 8) return *direct + 1;
    std::optional<int> level;
    for_style_chain(style_id, [&](const std::string& id, const Style& style) {
      const std::string name = lowered_without_spaces(style.name.empty() ? id : style.name);
      if (name.size() == 8 && name.rfind("heading", 0) == 0 && name[7] >= '1' && name[7] <= '9') {
        level = name[7] - '0';
      } else if (name == "title") {
        level = 1;
      } else if (style.outline_level && *style.outline_level >= 0 && *style.outline_level <= 8) {
        level = *style.outline_level + 1;
      }
      return level.has_value();
    });
    return level;
  }

  bool is_code_style(const std::string& style_id) const {
    bool code = false;
    for_style_chain(style_id, [&](const std::string& id, const Style& style) {
      const std::string name = lowered_without_spaces(style.name.empty() ? id : style.name);
      code = name == "sourcecode" || name == "preformattedtext" || name == "htmlpreformatted" || name == "code" ||
             name == "codeblock" || name == "plaintext";
      return code;
    });
    return code;
  }

  std::optional<Numbering> list_numbering(const std::string& style_id, const pugi::xml_node& properties) const {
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
      abstract_id = std::string(attribute(child(num, "abstractNumId"), "val"));
    }
    for (auto abstract : root.children())
      if (local_name(abstract) == "abstractNum" && attribute(abstract, "abstractNumId") == abstract_id)
        if (auto format = format_in(abstract); !format.empty()) return format;
    return "bullet";
  }

  // The visible text under a node: deleted text, field instructions and
  // drawings are left out; tabs and line breaks are kept.
  void collect_text(const pugi::xml_node& node, std::string& text) {
    for (auto c = node.first_child(); c; c = c.next_sibling()) {
      if (c.type() != pugi::node_element) continue;
      const auto name = local_name(c);
      if (name == "t") {
        const std::string_view piece = c.text().get();
        budget_.spend(piece.size());
        text += piece;
      } else if (name == "tab") {
        if (local_name(c.parent()) == "r") text += '\t';
      } else if (name == "br" || name == "cr") {
        if (attribute(c, "type") != "page" && attribute(c, "type") != "column") text += '\n';
      } else if (name == "noBreakHyphen") {
        text += '-';
      } else if (name == "del" || name == "delText" || name == "instrText" || name == "moveFrom" || name == "drawing" ||
                 name == "pict" || name == "object" || name == "pPr" || name == "rPr" || name == "footnoteReference" ||
                 name == "commentReference" || name == "AlternateContent") {
        continue;
      } else {
        collect_text(c, text);
      }
    }
  }

  void read_blocks(const pugi::xml_node& container, Json& list) {
    for (auto node = container.first_child(); node; node = node.next_sibling()) {
      if (node.type() != pugi::node_element) continue;
      const auto name = local_name(node);
      if (name == "p") {
        read_paragraph(node, list);
      } else if (name == "tbl") {
        flush_code(list);
        list.push_back(Json{{"type", "table"}, {"rows", table_rows(node)}});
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

    if (is_code_style(style_id)) {
      code_ += (code_started_ ? "\n" : "") + text;
      code_started_ = true;
      return;
    }
    flush_code(list);
    const bool blank = std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c); });
    if (blank) return;
    if (const auto level = heading_level(style_id, properties)) {
      list.push_back(Json{{"type", "heading"}, {"level", *level}, {"text", text}});
    } else if (const auto numbering = list_numbering(style_id, properties)) {
      const std::string format = number_format(*numbering);
      const char* type = format == "bullet" ? "list-item" : format == "none" ? "paragraph" : "ordered-list-item";
      list.push_back(Json{{"type", type}, {"text", text}});
    } else if (text.rfind("\xE2\x80\xA2 ", 0) == 0) {
      // A bullet typed into the text is a list item too.
      const auto start = text.find_first_not_of(' ', 4);
      list.push_back(Json{{"type", "list-item"}, {"text", start == std::string::npos ? "" : text.substr(start)}});
    } else {
      list.push_back(Json{{"type", "paragraph"}, {"text", text}});
    }
  }

  void flush_code(Json& list) {
    if (!code_started_) return;
    list.push_back(Json{{"type", "code-block"}, {"text", code_}});
    code_.clear();
    code_started_ = false;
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
          if (local_name(block) != "p" && local_name(block) != "tbl") continue;
          std::string piece;
          collect_text(block, piece);
          if (!piece.empty()) text += (text.empty() ? "" : " ") + piece;
        }
        std::replace(text.begin(), text.end(), '\n', ' ');
        const auto cell_properties = child(cell, "tcPr");
        if (auto merge = child(cell_properties, "vMerge"); merge && attribute(merge, "val") != "restart") text.clear();
        cells.push_back(text);
        const std::string span(attribute(child(cell_properties, "gridSpan"), "val"));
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
  pugi::xml_document numbering_;
  std::map<std::string, Style> styles_;
  std::string code_;
  bool code_started_ = false;
};

}  // namespace

nlohmann::ordered_json describe_word(const Package& package) {
  WordReader reader(package);
  return Json{{"elements", reader.elements()}};
}

}  // namespace officecli
