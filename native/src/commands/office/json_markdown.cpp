/*
 * Turns the tool's JSON answers into Markdown text. json_to_markdown picks the first known shape
 * (a data or elements array, a content string, blocks, a text string) and otherwise prints the
 * JSON itself. elements_to_markdown and block_to_markdown map each element's type to Markdown
 * syntax. Text with no explicit type goes through detect_heading, which guesses titles from
 * length, punctuation and Chinese ordinals. presentation_to_markdown parses a raw answer first and
 * renders a slides array, when present, as headings with lists.
 */
#include "commands/office/json_markdown.hpp"

#include <algorithm>
#include <array>

#include "lib/utf8.hpp"

namespace inkpress::office {
namespace {

// Only the first ten ordinals are known. Section numbers make level 2 headings and bracketed
// subsection numbers make level 3.
constexpr std::array<std::string_view, 10> kSectionOrdinals{"一、", "二、", "三、", "四、", "五、",
                                                            "六、", "七、", "八、", "九、", "十、"};
constexpr std::array<std::string_view, 10> kSubsectionOrdinals{"（一）", "（二）", "（三）", "（四）", "（五）",
                                                               "（六）", "（七）", "（八）", "（九）", "（十）"};

bool starts_with_any(std::string_view text, const auto& prefixes) {
  return std::any_of(prefixes.begin(), prefixes.end(), [text](std::string_view p) { return text.starts_with(p); });
}

// Gives null both for a non-object and for a missing key, so callers can test a key without
// checking the type first.
const ToolJson* member(const ToolJson& value, const char* key) {
  if (!value.is_object()) return nullptr;
  const auto found = value.find(key);
  return found == value.end() ? nullptr : &*found;
}

bool member_is_array(const ToolJson& value, const char* key) {
  const ToolJson* found = member(value, key);
  return found && found->is_array();
}

// A present but non-string value also gets the fallback, so "text": 5 reads as "".
std::string string_member(const ToolJson& value, const char* key, std::string fallback) {
  const ToolJson* found = member(value, key);
  return found && found->is_string() ? found->get<std::string>() : fallback;
}

std::string type_of(const ToolJson& element) { return string_member(element, "type", "paragraph"); }
std::string text_of(const ToolJson& element) { return string_member(element, "text", ""); }

// The level is used only when it is a non-negative integer, and it is capped at 6. Level 9 gives
// "###### title", and level 0 gives no hash marks, only the leading space.
std::string heading(const ToolJson& element) {
  std::size_t level = 1;
  if (const ToolJson* found = member(element, "level"); found && found->is_number_unsigned())
    level = static_cast<std::size_t>(std::min<std::uint64_t>(found->get<std::uint64_t>(), 6));
  return std::string(level, '#') + " " + text_of(element);
}

// A detected heading in Markdown, or nothing.
std::optional<std::string> heading_markdown(std::string_view text) {
  const auto found = detect_heading(text);
  if (!found) return std::nullopt;
  // Level 1 uses an underline with one '=' per character as character_count counts them, so "概述"
  // gets "==".
  if (found->level == 1) return found->title + "\n" + std::string(character_count(found->title), '=');
  return std::string(found->level == 2 ? "## " : "### ") + found->title;
}

std::string paragraph_markdown(const std::string& text) {
  // The heading test runs first, so a short line that detect_heading accepts never reaches the
  // list markers below.
  if (auto title = heading_markdown(text)) return *title;
  for (std::string_view marker : {" • ", "- ", "* "})
    if (text.starts_with(marker)) return "- " + std::string(trim_white_space(std::string_view(text).substr(marker.size())));
  return text;
}

// A cell as table Markdown can hold it: a bar would end the cell and a line
// break the whole table.
std::string table_cell(const std::string& cell) {
  std::string out;
  out.reserve(cell.size());
  for (std::size_t i = 0; i < cell.size(); ++i) {
    if (cell[i] == '|') {
      out += "\\|";
    } else if (cell[i] == '\n' || cell[i] == '\r') {
      // A CRLF pair counts as one break, so "a\r\nb" becomes "a<br>b" and not two <br>.
      if (cell[i] == '\r' && i + 1 < cell.size() && cell[i + 1] == '\n') ++i;
      out += "<br>";
    } else {
      out += cell[i];
    }
  }
  return out;
}

// Rows that are not arrays, and rows without string cells, are skipped. The separator row follows
// only the row at index 0, so if that row is skipped no separator line is written. Its width is
// that row's cell count.
std::string table_markdown(const ToolJson& block) {
  const ToolJson* rows = member(block, "rows");
  if (!rows || !rows->is_array()) return "";
  std::string out;
  for (std::size_t r = 0; r < rows->size(); ++r) {
    const ToolJson& row = (*rows)[r];
    if (!row.is_array()) continue;
    std::vector<std::string> cells;
    for (const auto& item : row)
      if (item.is_string()) cells.push_back(table_cell(item.get<std::string>()));
    if (cells.empty()) continue;
    const auto line = [&out](const std::vector<std::string>& texts) {
      out += "| ";
      for (std::size_t i = 0; i < texts.size(); ++i) out += (i > 0 ? " | " : "") + texts[i];
      out += " |\n";
    };
    line(cells);
    if (r == 0) line(std::vector<std::string>(cells.size(), "---"));
  }
  return out;
}

// Non-string items are dropped. A blank line still closes the list even when nothing was written.
void append_items(std::string& out, const ToolJson& values) {
  for (const auto& item : values)
    if (item.is_string()) out += "- " + item.get<std::string>() + "\n";
  out += "\n";
}

// Numbers, booleans and null add nothing; only strings that are not blank after trimming are kept.
void collect_into(const ToolJson& value, std::vector<std::string>& texts) {
  if (value.is_string()) {
    const auto trimmed = trim_white_space(value.get_ref<const std::string&>());
    if (!trimmed.empty()) texts.emplace_back(trimmed);
  } else if (value.is_array() || value.is_object()) {
    for (const auto& item : value) collect_into(item, texts);
  }
}

std::string slides_markdown(const ToolJson& slides) {
  std::string out;
  for (std::size_t i = 0; i < slides.size(); ++i) {
    const ToolJson& slide = slides[i];
    if (!slide.is_object()) continue;
    // The fallback number is one-based, and the first slide's title is a level 1 heading even when
    // a presentation title was already written.
    const std::string title = string_member(slide, "title", "Slide " + std::to_string(i + 1));
    out += (i == 0 ? "# " : "## ") + title + "\n\n";
    const ToolJson* content = member(slide, "content");
    // An empty content string writes nothing, but it still counts as present, so the
    // text-gathering fallback below does not run.
    if (content && content->is_string() && !content->get_ref<const std::string&>().empty())
      out += content->get<std::string>() + "\n\n";
    else if (content && (content->is_array() || content->is_object()))
      append_items(out, *content);
    const ToolJson* bullets = member(slide, "bullets");
    if (bullets && bullets->is_array()) append_items(out, *bullets);
    // With neither key, every string on the slide becomes a bullet except copies of the title. For
    // {"notes":["A","B"],"title":"A"}, collect_text gives A, B, A and only "- B" is written.
    if (!content && !bullets) {
      const auto texts = collect_text(slide);
      if (!texts.empty()) {
        for (const auto& text : texts)
          if (text != title) out += "- " + text + "\n";
        out += "\n";
      }
    }
  }
  return out;
}

}  // namespace

// The ordinal checks come before the length limit, so a long line opened by "一、" is still a
// heading. A line accepted by no rule after the stop punctuation, the "- " prefix and the single
// digit with a dot becomes level 1, as "Summary" does.
std::optional<DetectedHeading> detect_heading(std::string_view text) {
  const std::string_view t = trim_white_space(text);
  if (t.empty()) return std::nullopt;
  if (starts_with_any(t, kSectionOrdinals)) return DetectedHeading{2, std::string(t)};
  if (starts_with_any(t, kSubsectionOrdinals)) return DetectedHeading{3, std::string(t)};
  if (character_count(t) > 20) return std::nullopt;
  for (std::string_view stop : {"，", "。", "；"})
    if (t.find(stop) != std::string_view::npos) return std::nullopt;
  if (t.starts_with("- ")) return std::nullopt;
  if (t[0] >= '0' && t[0] <= '9' && t.size() > 1 && t[1] == '.') return std::nullopt;
  return DetectedHeading{1, std::string(t)};
}

std::vector<std::string> collect_text(const ToolJson& value) {
  std::vector<std::string> texts;
  collect_into(value, texts);
  return texts;
}

std::string block_to_markdown(const ToolJson& block) {
  const std::string type = type_of(block);
  if (type == "table") return table_markdown(block);
  if (type == "header" || type == "heading") return heading(block);
  if (type == "list-item" || type == "bullet-list") return "- " + text_of(block);
  // The fence's info string is the language member, empty when missing.
  if (type == "code-block") return "```" + string_member(block, "language", "") + "\n" + text_of(block) + "\n```";
  if (type == "ordered-list-item") return "1. " + text_of(block);
  // Unknown types, paragraphs included, are their text, promoted to a heading when detect_heading
  // accepts it.
  const std::string text = text_of(block);
  return heading_markdown(text).value_or(text);
}

std::string elements_to_markdown(const ToolJson& elements) {
  std::string out;
  for (const auto& element : elements) {
    const std::string type = type_of(element);
    std::string markdown;
    if (type == "header" || type == "heading")
      markdown = heading(element);
    else if (type == "paragraph")
      markdown = paragraph_markdown(text_of(element));
    else if (type == "list-item" || type == "bullet-list")
      markdown = "- " + text_of(element);
    else if (type == "ordered-list-item")
      markdown = "1. " + text_of(element);
    else
      markdown = block_to_markdown(element);
    // Elements that give an empty string are skipped, so they add no extra blank lines between
    // blocks.
    if (markdown.empty()) continue;
    if (!out.empty()) out += "\n\n";
    out += markdown;
  }
  return out;
}

std::string json_to_markdown(const ToolJson& value) {
  if (!value.is_object()) return value.dump();
  // The checks run in this order and the first match wins, so a data array is used even when
  // elements or content are present too.
  if (member_is_array(value, "data")) return elements_to_markdown(value["data"]);
  if (const ToolJson* data = member(value, "data"); data && member_is_array(*data, "elements"))
    return elements_to_markdown((*data)["elements"]);
  if (member_is_array(value, "elements")) return elements_to_markdown(value["elements"]);
  if (const ToolJson* content = member(value, "content"); content && content->is_string())
    return content->get<std::string>();
  if (member_is_array(value, "blocks")) {
    std::string out;
    const ToolJson& blocks = value["blocks"];
    // Unlike elements_to_markdown, an empty block still adds its separator, so it leaves an extra
    // blank paragraph.
    for (std::size_t i = 0; i < blocks.size(); ++i) out += (i > 0 ? "\n\n" : "") + block_to_markdown(blocks[i]);
    return out;
  }
  if (const ToolJson* text = member(value, "text"); text && text->is_string()) return text->get<std::string>();
  return value.dump();
}

std::string presentation_to_markdown(std::string_view answer) {
  // With exceptions off, invalid JSON gives a discarded value instead of throwing.
  const ToolJson value = ToolJson::parse(answer, nullptr, false);
  if (value.is_discarded()) return "# PPT Import\n\n```json\n" + std::string(answer) + "\n```\n";
  if (!value.is_object()) return json_to_markdown(value);
  std::string out;
  if (const ToolJson* title = member(value, "title"); title && title->is_string())
    out += "# " + title->get<std::string>() + "\n\n";
  if (member_is_array(value, "slides")) return out + slides_markdown(value["slides"]);
  const std::string markdown = json_to_markdown(value);
  // An empty result, such as from an empty data array, becomes a "No slides found" note. Other
  // unmatched objects reach here as their JSON text.
  return out + (markdown.empty() ? std::string("# PPT Import\n\nNo slides found.\n") : markdown);
}

}  // namespace inkpress::office
