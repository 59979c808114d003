/*
 * Turns a presentation into JSON: each slide part, in show order, is loaded and its shape tree
 * walked, groups included, collecting one title and the text of other shapes and table rows. One
 * TextBudget, named by the package path, is charged for every paragraph read across all slides.
 */
#include "slides_reader.hpp"

#include <string>

#include "package.hpp"
#include "presentation.hpp"
#include "text_budget.hpp"
#include "xml_part.hpp"

namespace officecli {
namespace {

using Json = nlohmann::ordered_json;

// Joins the text of runs and fields and turns each line break into a line feed; other children
// such as paragraph properties add nothing. The whole length is charged to the budget.
std::string paragraph_text(const pugi::xml_node& paragraph, TextBudget& budget) {
  std::string text;
  for (auto node : paragraph.children()) {
    const auto name = local_name(node);
    if (name == "r" || name == "fld") text += child(node, "t").text().get();
    if (name == "br") text += '\n';
  }
  budget.spend(text.size());
  return text;
}

bool blank(const std::string& text) { return text.find_first_not_of(" \t\n\r") == std::string::npos; }

struct SlideText {
  explicit SlideText(TextBudget& budget) : budget(budget) {}

  TextBudget& budget;
  std::string title;
  bool has_title = false;
  Json content = Json::array();

  void shape(const pugi::xml_node& shape) {
    const auto placeholder = child(child(child(shape, "nvSpPr"), "nvPr"), "ph");
    const std::string_view type = attribute(placeholder, "type");
    // Slide numbers, dates and footers repeat on every slide; they are not its text.
    if (type == "sldNum" || type == "dt" || type == "ftr") return;
    const bool is_title = placeholder && (type == "title" || type == "ctrTitle");
    for (auto paragraph : child(shape, "txBody").children()) {
      if (local_name(paragraph) != "p") continue;
      const std::string text = paragraph_text(paragraph, budget);
      // Title paragraphs are joined with line feeds, blank ones kept, so "A", "", "B" gives
      // "A\n\nB". Once a title shape has given non-blank text, later title placeholders count as
      // content.
      if (is_title && !has_title) {
        title += (title.empty() ? "" : "\n") + text;
      } else if (!blank(text)) {
        content.push_back(text);
      }
    }
    if (is_title && !blank(title)) has_title = true;
  }

  // A row becomes its cells joined by " | ", a cell's paragraphs joined by spaces, so cells "a",
  // "", "b" give "a |  | b"; rows that are all blank are dropped.
  void table(const pugi::xml_node& table) {
    for (auto row : table.children()) {
      if (local_name(row) != "tr") continue;
      std::string line;
      bool first = true;
      for (auto cell : row.children()) {
        if (local_name(cell) != "tc") continue;
        std::string text;
        for (auto paragraph : child(cell, "txBody").children())
          if (local_name(paragraph) == "p") text += (text.empty() ? "" : " ") + paragraph_text(paragraph, budget);
        line += (first ? "" : " | ") + text;
        first = false;
      }
      if (!blank(line)) content.push_back(line);
    }
  }

  // Children are visited in document order, so content keeps shape order; elements other than
  // shapes, groups and table frames are skipped.
  void tree(const pugi::xml_node& tree) {
    for (auto node : tree.children()) {
      const auto name = local_name(node);
      if (name == "sp") shape(node);
      if (name == "grpSp") this->tree(node);
      if (name == "graphicFrame")
        if (auto found = child(child(child(node, "graphic"), "graphicData"), "tbl")) table(found);
    }
  }
};

}  // namespace

nlohmann::ordered_json describe_slides(const Package& package, int depth) {
  Presentation presentation(package);
  Json slides = Json::array();
  TextBudget budget(package.path());
  for (const auto& part : presentation.slide_parts()) {
    pugi::xml_document xml;
    load_part(xml, package, part);
    SlideText text(budget);
    text.tree(child(child(xml.document_element(), "cSld"), "spTree"));
    Json slide = Json::object();
    if (text.has_title) slide["title"] = text.title;
    // Text is still gathered and charged to the budget at depth 1; only the content key is left
    // out.
    if (depth >= 2) slide["content"] = std::move(text.content);
    slides.push_back(std::move(slide));
  }
  return Json{{"slides", std::move(slides)}};
}

}  // namespace officecli
