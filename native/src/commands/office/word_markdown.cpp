/*
 * Turns the tool's JSON reading of a Word document into Markdown text. word_to_markdown walks the
 * elements in order, picks a form for each type and keeps two pieces of state across elements: the
 * previous type, which chooses the separator and whether a list goes on, and the text column of
 * each open list level, used to indent items and the blocks nested in them. Inline text goes
 * through inline_markdown, which nests emphasis layers through runs_markdown and escapes plain
 * characters. Tables and fenced code have their own writers.
 */
#include "commands/office/word_markdown.hpp"

#include <algorithm>

#include "commands/office/json_markdown.hpp"

namespace inkpress::office {
namespace {

using Json = ToolJson;

// A missing key or a value of another JSON type gives an empty string here, false in flag_of and
// the fallback in number_of, so elements with partial fields still convert.
std::string string_of(const Json& object, const char* key) {
  const auto found = object.find(key);
  return found != object.end() && found->is_string() ? found->get<std::string>() : std::string();
}

bool flag_of(const Json& object, const char* key) {
  const auto found = object.find(key);
  return found != object.end() && found->is_boolean() && found->get<bool>();
}

long number_of(const Json& object, const char* key, long fallback) {
  const auto found = object.find(key);
  return found != object.end() && found->is_number_integer() ? found->get<long>() : fallback;
}

// Text that Markdown would otherwise read as markup keeps its characters.
std::string escaped(const std::string& text, bool in_table) {
  std::string out;
  for (char c : text) {
    // The backslash is escaped too, so "a*b\" becomes "a\*b\\"; the pipe is escaped only in table
    // cells, where it would end the cell.
    if (c == '\\' || c == '*' || c == '_' || c == '`' || c == '[' || c == ']' || c == '<' || (in_table && c == '|'))
      out += '\\';
    // Inside a paragraph a newline becomes a hard break (backslash, newline); in a table cell it
    // becomes "<br>", because a row must stay on one line.
    if (c == '\n') {
      out += in_table ? "<br>" : "\\\n";
      continue;
    }
    out += c;
  }
  return out;
}

// Code as a code span: fenced by one backtick more than the longest run of them inside.
std::string code_span(const std::string& text, bool in_table) {
  // Example: "a``b" has a longest backtick run of 2, so the span is fenced by three backticks.
  std::size_t longest = 0, current = 0;
  for (char c : text) {
    current = c == '`' ? current + 1 : 0;
    longest = std::max(longest, current);
  }
  const std::string fence(longest + 1, '`');
  std::string inner = text;
  if (in_table)
    for (std::size_t at = inner.find('|'); at != std::string::npos; at = inner.find('|', at + 2)) inner.insert(at, "\\");
  // A space pads both sides when the content starts or ends with a backtick, which would otherwise
  // run into the fence.
  const bool pad = inner.starts_with('`') || inner.ends_with('`');
  return fence + (pad ? " " : "") + inner + (pad ? " " : "") + fence;
}

// Emphasis markers go around the text without its outer blanks, which
// Markdown would not take for emphasis.
std::string wrapped(const std::string& text, const std::string& marker) {
  // Only spaces count as outer blanks: "  hi " with "**" becomes "  **hi** ", and a text of
  // nothing but spaces comes back without markers.
  const auto first = text.find_first_not_of(' ');
  if (first == std::string::npos) return text;
  const auto last = text.find_last_not_of(' ');
  return text.substr(0, first) + marker + text.substr(first, last + 1 - first) + marker + text.substr(last + 1);
}

// Runs as Markdown: stretches of bold runs are wrapped first, then italic,
// struck-through and linked ones within them, so that "**[a](u)?**" comes
// back as it was written.
std::string runs_markdown(const std::vector<Json>& runs, std::size_t depth, bool in_table) {
  static constexpr const char* kLayers[] = {"bold", "italic", "strike", "link"};
  // Past the last layer each run is written on its own: code runs as a code span, all others
  // escaped.
  if (depth == std::size(kLayers)) {
    std::string out;
    for (const auto& run : runs) {
      const std::string text = string_of(run, "text");
      out += flag_of(run, "code") ? code_span(text, in_table) : escaped(text, in_table);
    }
    return out;
  }
  const std::string layer = kLayers[depth];
  // The emphasis layers key on "1" or "", the link layer on the target itself, so neighbouring
  // runs linking to different targets fall into separate stretches.
  const auto key = [&](const Json& run) { return layer == "link" ? string_of(run, "link") : flag_of(run, layer.c_str()) ? "1" : ""; };
  std::string out;
  for (std::size_t i = 0; i < runs.size();) {
    const std::string value = key(runs[i]);
    std::vector<Json> stretch;
    // A stretch is the longest series of neighbours with the same key; it is converted at the next
    // layer and wrapped once, so bold runs "a" and "b" give "**ab**", not "**a****b**".
    for (; i < runs.size() && key(runs[i]) == value; ++i) stretch.push_back(runs[i]);
    std::string inner = runs_markdown(stretch, depth + 1, in_table);
    if (value.empty()) out += inner;
    else if (layer == "link") out += "[" + inner + "](" + value + ")";
    else out += wrapped(inner, layer == "bold" ? "**" : layer == "italic" ? "*" : "~~");
  }
  return out;
}

std::string inline_markdown(const Json& element, bool in_table, bool plain_bold = false) {
  const auto runs = element.find("runs");
  // An element without a non-empty runs array falls back to its plain text, escaped.
  if (runs == element.end() || !runs->is_array() || runs->empty()) return escaped(string_of(element, "text"), in_table);
  std::vector<Json> list(runs->begin(), runs->end());
  // For headings the bold flags are removed before conversion, so no "**" markers appear in the
  // "#" line.
  if (plain_bold)
    for (auto& run : list) run.erase("bold");
  return runs_markdown(list, 0, in_table);
}

bool ends_a_sentence(std::string_view text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  for (std::string_view mark : {".", "!", "?", ";", ":", "。", "！", "？", "；", "：", "…"})
    if (text.ends_with(mark)) return true;
  return false;
}

std::string table_markdown(const Json& element) {
  const auto cells = element.find("cells");
  // Without a non-empty cells array the table is written by block_to_markdown like any other
  // block.
  if (cells == element.end() || !cells->is_array() || cells->empty()) return block_to_markdown(element);
  std::size_t columns = 0;
  // The column count is that of the widest row; line fills shorter rows with empty objects, which
  // become empty cells, so every row has the same number of pipes.
  for (const auto& row : *cells) columns = std::max(columns, row.size());
  const Json align = element.value("align", Json::array());
  std::string out;
  const auto line = [&](const Json& row) {
    out += "|";
    for (std::size_t c = 0; c < columns; ++c) {
      const Json cell = c < row.size() ? Json{{"runs", row[c]}} : Json::object();
      out += " " + inline_markdown(cell, true) + " |";
    }
    out += "\n";
  };
  // The first row is always taken as the header, followed by the alignment row, then the remaining
  // rows.
  line((*cells)[0]);
  out += "|";
  for (std::size_t c = 0; c < columns; ++c) {
    const std::string a = c < align.size() && align[c].is_string() ? align[c].get<std::string>() : "";
    // "start" and "end" count as left and right; any other or missing value gives a plain "---"
    // column.
    out += a == "center" ? " :---: |" : a == "right" || a == "end" ? " ---: |" : a == "left" || a == "start" ? " :--- |" : " --- |";
  }
  out += "\n";
  for (std::size_t r = 1; r < cells->size(); ++r) line((*cells)[r]);
  return out;
}

std::string code_markdown(const std::string& text) {
  std::size_t longest = 0, current = 0;
  for (char c : text) {
    current = c == '`' ? current + 1 : 0;
    longest = std::max(longest, current);
  }
  // The fence is at least three backticks and one more than the longest run inside: code holding
  // ``` gets a four-backtick fence.
  const std::string fence(std::max<std::size_t>(3, longest + 1), '`');
  return fence + "\n" + text + "\n" + fence;
}

}  // namespace

std::string word_to_markdown(const ToolJson& answer) {
  const Json& elements = answer["elements"];
  const bool styled = flag_of(answer, "headingStyles");
  std::string out;
  std::string previous_type;
  std::vector<std::size_t> indents;  // the text column of each open list level
  for (const auto& element : elements) {
    if (!element.is_object()) continue;
    const std::string type = string_of(element, "type");
    const bool item = type == "list-item" || type == "ordered-list-item";
    // The indent is clamped to 0 to 9 and is used only to nest non-item blocks under list items.
    const auto indent = static_cast<std::size_t>(std::clamp(number_of(element, "indent", 0), 0L, 9L));
    // A block nested in an item is recorded as "list-block", so an item after it still continues
    // the same list.
    const bool in_list = previous_type == "list-item" || previous_type == "ordered-list-item" || previous_type == "list-block";
    std::string markdown;
    if (type == "heading") {
      markdown = std::string(static_cast<std::size_t>(std::clamp(number_of(element, "level", 1), 1L, 6L)), '#') + " " +
                 inline_markdown(element, false, true);
    } else if (item) {
      const auto level = static_cast<std::size_t>(std::clamp(number_of(element, "level", 0), 0L, 8L));
      // A new list starts with no levels; otherwise levels deeper than this one are dropped and
      // any missing level takes its parent's column.
      if (!in_list) indents.clear();
      indents.resize(std::min(indents.size(), level + 1));
      while (indents.size() <= level) indents.push_back(indents.empty() ? 0 : indents.back());
      // An item's marker stands at its parent's text column: a level-0 "- a" sets indents[0] to 2,
      // then a level-1 "1. b" goes at column 2 and sets indents[1] to 5.
      const std::size_t column = level == 0 ? 0 : indents[level - 1];
      std::string marker = type == "ordered-list-item" ? std::to_string(number_of(element, "number", 1)) + ". " : "- ";
      std::string text = inline_markdown(element, false);
      // A leading ballot box becomes a task marker: "☐ x" turns into "[ ] x" and "☑ x" into "[x]
      // x".
      for (const auto& [box, task] : {std::pair{"☐ ", "[ ] "}, std::pair{"☑ ", "[x] "}})
        if (text.starts_with(box)) text = task + text.substr(std::string_view(box).size());
      indents[level] = column + marker.size();
      markdown = std::string(column, ' ') + marker + text;
    } else if (type == "quote") {
      markdown = "> " + inline_markdown(element, false);
    } else if (type == "code-block") {
      markdown = code_markdown(string_of(element, "text"));
    } else if (type == "table") {
      markdown = table_markdown(element);
      // The trailing newline is dropped because separators between blocks are added below.
      if (markdown.ends_with('\n')) markdown.pop_back();
    } else if (type == "rule") {
      markdown = "---";
    } else {
      const std::string text = string_of(element, "text");
      // A document without heading styles marks its titles only by their look.
      if (!styled && !ends_a_sentence(text) && detect_heading(text)) markdown = block_to_markdown(element);
      else markdown = inline_markdown(element, false);
    }
    // A block that comes out empty is skipped without updating previous_type, so it neither adds a
    // separator nor breaks a list.
    if (markdown.empty()) continue;
    // A block indented to a list item's text belongs to that item.
    const bool in_item = !item && indent > 0 && in_list && !indents.empty();
    if (in_item) {
      // The column is the text column of the list level the indent names, capped at the deepest
      // open level (indent 3 with two open levels uses indents[1]); every line of a multi-line
      // block gets it.
      const std::string column(indents[std::min(indent, indents.size()) - 1], ' ');
      std::string nested = column;
      for (char c : markdown) {
        nested += c;
        if (c == '\n') nested += column;
      }
      markdown = std::move(nested);
    }
    // Consecutive items are joined by one newline into a tight list, consecutive quotes by a ">"
    // line so they stay one quote, and everything else by a blank line.
    if (!out.empty()) {
      const bool same_list = item && (previous_type == "list-item" || previous_type == "ordered-list-item");
      // After a block inside an item, the list goes on loose.
      out += same_list ? "\n" : type == "quote" && previous_type == "quote" ? "\n>\n" : "\n\n";
    }
    out += markdown;
    previous_type = in_item ? "list-block" : type;
  }
  return out;
}

}  // namespace inkpress::office
