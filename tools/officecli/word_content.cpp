/*
 * Turns a JSON list of blocks (paragraphs, tables and tables of contents) into WordprocessingML
 * for a Word main part. word_blocks_xml opens WordParts over the package and hands them to a
 * ContentWriter, which renders each block with its runs, links, pictures, math and list numbering,
 * asking the parts for relationship ids, drawing ids and numbering instances as it goes. The parts
 * are saved only after every block has rendered, so a block that throws ToolError stops the call
 * before that save. With declare_w the top-level elements declare the w namespace themselves, so
 * the fragment reads on its own.
 */
#include "word_content.hpp"

#include <algorithm>
#include <map>

#include "measures.hpp"
#include "text_values.hpp"
#include "tool_error.hpp"
#include "word_images.hpp"
#include "word_math.hpp"
#include "word_parts.hpp"

namespace officecli {
namespace {

using Json = nlohmann::json;

constexpr const char* kWordNamespace = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
constexpr const char* kRelationshipsNamespace = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
// The text width of the page the blank document sets up (A4, 2.54 cm
// margins), in twentieths of a point and in EMU.
constexpr long kTextWidthTwips = 11906 - 2 * 1440;
// 11906 − 2880 = 9026 twips, times 635 EMU per twip gives 5,731,510 EMU.
constexpr long kTextWidthEmu = kTextWidthTwips * 635;
constexpr long kEmuPerPixel = 9525;  // at 96 pixels to the inch
// 720 twips is half an inch per indent step.
constexpr long kIndentTwips = 720;

// Made XML-safe first, then & < > " escaped; attribute values here are all in double quotes.
std::string escaped(std::string_view raw) {
  const std::string text = xml_safe_text(raw);
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

// A missing key or a value of another type gives the empty string; flag_of and number_of below
// fall back the same way, and number_of takes only integers, so 2.0 gives the fallback.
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

// Text as runs' pieces: line feeds become breaks and tabs tab marks.
std::string text_pieces(const std::string& text) {
  std::string xml, piece;
  const auto flush = [&] {
    if (piece.empty()) return;
    // Leading or trailing spaces need xml:space="preserve" to be kept.
    const bool spaced = piece.front() == ' ' || piece.back() == ' ';
    xml += (spaced ? "<w:t xml:space=\"preserve\">" : "<w:t>") + escaped(piece) + "</w:t>";
    piece.clear();
  };
  // "a\tb\r\n" becomes <w:t>a</w:t><w:tab/><w:t>b</w:t><w:br/>: carriage returns are dropped, so
  // CRLF is one break.
  for (char c : text) {
    if (c == '\n' || c == '\t') {
      flush();
      xml += c == '\n' ? "<w:br/>" : "<w:tab/>";
    } else if (c != '\r') {
      piece += c;
    }
  }
  flush();
  return xml;
}

std::string run_xml(const std::string& text, const std::string& properties) {
  // No text gives no run at all, whatever the properties.
  if (text.empty()) return "";
  return "<w:r>" + (properties.empty() ? "" : "<w:rPr>" + properties + "</w:rPr>") + text_pieces(text) + "</w:r>";
}

// Returns the opening tag without its '>' so callers can close it themselves.
std::string top_level(std::string_view element, bool declare_w) {
  std::string open = "<w:" + std::string(element);
  if (declare_w) open += std::string(" xmlns:w=\"") + kWordNamespace + "\"";
  return open;
}

// One writer per word_blocks_xml call; its numbered lists last only for that call.
class ContentWriter {
 public:
  ContentWriter(WordParts& parts, bool declare_w) : parts_(parts), declare_w_(declare_w) {}

  // A block without a string "type" counts as the unknown type ''.
  std::string blocks(const Json& list) {
    if (!list.is_array()) throw ToolError("blocks: the json property is not a list of blocks");
    std::string xml;
    for (const auto& block : list) {
      if (!block.is_object()) throw ToolError("blocks: each block is an object");
      const std::string type = string_of(block, "type");
      if (type == "paragraph") xml += paragraph(block);
      else if (type == "table") xml += table(block);
      else if (type == "toc") xml += contents(block);
      else throw ToolError("blocks: unknown block type '" + type + "' (paragraph, table or toc)");
    }
    return xml;
  }

 private:
  WordParts& parts_;
  bool declare_w_;
  std::map<long, int> numbered_lists_;  // the list numbers of this add → their numbering instances

  std::string run_properties(const Json& run) {
    std::string xml;
    // Code style wins over link style when a run has both.
    if (flag_of(run, "code")) xml += "<w:rStyle w:val=\"VerbatimChar\"/>";
    else if (!string_of(run, "link").empty()) xml += "<w:rStyle w:val=\"Hyperlink\"/>";
    if (flag_of(run, "bold")) xml += "<w:b/><w:bCs/>";
    if (flag_of(run, "italic")) xml += "<w:i/><w:iCs/>";
    if (flag_of(run, "strike")) xml += "<w:strike/>";
    return xml;
  }

  std::string picture(const Json& run) {
    const std::string alt = string_of(run, "alt");
    const auto found = read_picture(string_of(run, "image"));
    // An image that cannot be read leaves its alt text as a plain run.
    if (!found) return run_xml(alt, run_properties(run));
    long width = found->width * kEmuPerPixel, height = found->height * kEmuPerPixel;
    // Wider than the text is scaled down with the aspect kept: 1000×500 px is 9,525,000×4,762,500
    // EMU, so height becomes 4,762,500 × 5,731,510 / 9,525,000 = 2,865,755 and width 5,731,510.
    if (width > kTextWidthEmu) {
      height = height * kTextWidthEmu / width;
      width = kTextWidthEmu;
    }
    // The image's relationship id for r:embed and a drawing number used for both docPr and cNvPr.
    const std::string id = parts_.image(*found);
    const std::string n = std::to_string(parts_.drawing_id());
    const std::string extent = "cx=\"" + std::to_string(width) + "\" cy=\"" + std::to_string(height) + "\"";
    const std::string description = escaped(alt);
    return "<w:r><w:drawing><wp:inline distT=\"0\" distB=\"0\" distL=\"0\" distR=\"0\" "
           "xmlns:wp=\"http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing\"><wp:extent " +
           extent + "/><wp:docPr id=\"" + n + "\" name=\"Picture " + n + "\" descr=\"" + description +
           "\"/><wp:cNvGraphicFramePr><a:graphicFrameLocks "
           "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" noChangeAspect=\"1\"/></wp:cNvGraphicFramePr>"
           "<a:graphic xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\"><a:graphicData "
           "uri=\"http://schemas.openxmlformats.org/drawingml/2006/picture\"><pic:pic "
           "xmlns:pic=\"http://schemas.openxmlformats.org/drawingml/2006/picture\"><pic:nvPicPr><pic:cNvPr id=\"" +
           n + "\" name=\"Picture " + n + "\" descr=\"" + description +
           "\"/><pic:cNvPicPr/></pic:nvPicPr><pic:blipFill><a:blip r:embed=\"" + id + "\" xmlns:r=\"" +
           kRelationshipsNamespace +
           "\"/><a:stretch><a:fillRect/></a:stretch></pic:blipFill><pic:spPr><a:xfrm><a:off x=\"0\" y=\"0\"/><a:ext " +
           extent + "/></a:xfrm><a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom></pic:spPr></pic:pic></a:graphicData>"
           "</a:graphic></wp:inline></w:drawing></w:r>";
  }

  std::string one_run(const Json& run) {
    if (!run.is_object()) throw ToolError("blocks: each run is an object");
    // Checked in this order, so a break run ignores text and an image run ignores math; math that
    // cannot be converted stays visible as verbatim LaTeX.
    if (flag_of(run, "break")) return "<w:r><w:br/></w:r>";
    if (run.contains("image")) return picture(run);
    if (run.contains("math")) {
      const std::string latex = string_of(run, "math");
      if (auto math = latex_to_omml(latex)) return *math;
      return run_xml(latex, "<w:rStyle w:val=\"VerbatimChar\"/>");
    }
    return run_xml(string_of(run, "text"), run_properties(run));
  }

  // Runs side by side with one link target are one hyperlink; "#name" is a
  // bookmark of the document.
  std::string runs(const Json& list) {
    if (!list.is_array()) return "";
    std::string xml;
    for (std::size_t i = 0; i < list.size();) {
      // A non-object entry has no link and reaches one_run, which throws.
      const std::string link = list[i].is_object() ? string_of(list[i], "link") : std::string();
      if (link.empty()) {
        xml += one_run(list[i++]);
        continue;
      }
      std::string inner;
      // Consecutive runs with the same link string share one hyperlink element.
      for (; i < list.size() && list[i].is_object() && string_of(list[i], "link") == link; ++i) inner += one_run(list[i]);
      if (link.front() == '#')
        xml += "<w:hyperlink w:anchor=\"" + escaped(link.substr(1)) + "\">" + inner + "</w:hyperlink>";
      else
        xml += "<w:hyperlink r:id=\"" + parts_.hyperlink(link) + "\" xmlns:r=\"" + kRelationshipsNamespace +
               "\" w:history=\"1\">" + inner + "</w:hyperlink>";
    }
    return xml;
  }

  std::string numbering(const Json& list) {
    // Levels are clamped to 0–8; numbered lists are keyed by their "id", so blocks sharing an id
    // continue one numbering instance created with the first block's level and start, while each
    // bullet list asks the parts anew.
    const long level = std::clamp(number_of(list, "level", 0), 0L, 8L);
    int id;
    if (string_of(list, "kind") == "number") {
      const long key = number_of(list, "id", 0);
      auto known = numbered_lists_.find(key);
      if (known == numbered_lists_.end())
        known = numbered_lists_.emplace(key, parts_.numbered_list(static_cast<int>(level),
                                                                  static_cast<int>(number_of(list, "start", 1))))
                    .first;
      id = known->second;
    } else {
      id = parts_.bullet_list();
    }
    return "<w:numPr><w:ilvl w:val=\"" + std::to_string(level) + "\"/><w:numId w:val=\"" + std::to_string(id) +
           "\"/></w:numPr>";
  }

  std::string paragraph(const Json& block) {
    std::string properties;
    // Properties are appended as pStyle, numPr, pBdr, ind, jc, the order the schema's sequence
    // requires.
    if (const auto style = string_of(block, "style"); !style.empty())
      properties += "<w:pStyle w:val=\"" + escaped(style) + "\"/>";
    if (const auto list = block.find("list"); list != block.end() && list->is_object()) properties += numbering(*list);
    if (flag_of(block, "rule"))
      properties += "<w:pBdr><w:bottom w:val=\"single\" w:sz=\"6\" w:space=\"1\" w:color=\"auto\"/></w:pBdr>";
    if (const long indent = number_of(block, "indent", 0); indent > 0)
      properties += "<w:ind w:left=\"" + std::to_string(std::min(indent, 8L) * kIndentTwips) + "\"/>";
    if (const auto align = string_of(block, "align"); align == "left" || align == "center" || align == "right")
      properties += "<w:jc w:val=\"" + align + "\"/>";

    std::string content;
    if (block.contains("math")) {
      const std::string latex = string_of(block, "math");
      if (auto math = latex_to_omml(latex))
        content = "<m:oMathPara xmlns:m=\"http://schemas.openxmlformats.org/officeDocument/2006/math\">" + *math +
                  "</m:oMathPara>";
      else
        content = run_xml(latex, "<w:rStyle w:val=\"VerbatimChar\"/>");
    } else {
      content = runs(block.value("runs", Json::array()));
    }
    // The bookmark wraps the whole content; without an "id" it gets 0.
    if (const auto bookmark = block.find("bookmark"); bookmark != block.end() && bookmark->is_object()) {
      const std::string id = std::to_string(number_of(*bookmark, "id", 0));
      content = "<w:bookmarkStart w:id=\"" + id + "\" w:name=\"" + escaped(string_of(*bookmark, "name")) + "\"/>" +
                content + "<w:bookmarkEnd w:id=\"" + id + "\"/>";
    }
    return top_level("p", declare_w_) + ">" + (properties.empty() ? "" : "<w:pPr>" + properties + "</w:pPr>") +
           content + "</w:p>";
  }

  std::string table(const Json& block) {
    const Json rows = block.value("rows", Json::array());
    const Json align = block.value("align", Json::array());
    const long header_rows = number_of(block, "header", 0);
    // Columns follow the widest row, at least one; 3 columns give 9026 / 3 = 3008 twips each,
    // rounded down.
    std::size_t columns = 1;
    for (const auto& row : rows)
      if (row.is_array()) columns = std::max(columns, row.size());
    const long width = kTextWidthTwips / static_cast<long>(columns);
    const std::string border = "w:val=\"single\" w:sz=\"4\" w:space=\"0\" w:color=\"A0A0A0\"";
    // w:w 5000 with type pct is the full width, in fiftieths of a percent.
    std::string xml = top_level("tbl", declare_w_) +
                      "><w:tblPr><w:tblStyle w:val=\"TableGrid\"/><w:tblW w:w=\"5000\" w:type=\"pct\"/><w:tblBorders>"
                      "<w:top " + border + "/><w:left " + border + "/><w:bottom " + border + "/><w:right " + border +
                      "/><w:insideH " + border + "/><w:insideV " + border +
                      "/></w:tblBorders><w:tblLook w:val=\"04A0\" w:firstRow=\"1\" w:lastRow=\"0\" w:firstColumn=\"0\" "
                      "w:lastColumn=\"0\" w:noHBand=\"0\" w:noVBand=\"1\"/></w:tblPr><w:tblGrid>";
    for (std::size_t c = 0; c < columns; ++c) xml += "<w:gridCol w:w=\"" + std::to_string(width) + "\"/>";
    xml += "</w:tblGrid>";
    for (std::size_t r = 0; r < rows.size(); ++r) {
      // The first "header" rows repeat on each page and take the heading style.
      const bool header = static_cast<long>(r) < header_rows;
      xml += header ? "<w:tr><w:trPr><w:tblHeader/></w:trPr>" : "<w:tr>";
      for (std::size_t c = 0; c < columns; ++c) {
        // Short rows and rows that are not lists are padded with empty cells, each still holding
        // one paragraph.
        const Json cell = rows[r].is_array() && c < rows[r].size() ? rows[r][c] : Json::array();
        std::string properties = header ? "<w:pStyle w:val=\"TableHeading\"/>" : "<w:pStyle w:val=\"TableContents\"/>";
        if (c < align.size() && align[c].is_string()) {
          const std::string a = align[c].get<std::string>();
          if (a == "left" || a == "center" || a == "right") properties += "<w:jc w:val=\"" + a + "\"/>";
        }
        xml += "<w:tc><w:tcPr><w:tcW w:w=\"" + std::to_string(width) + "\" w:type=\"dxa\"/></w:tcPr><w:p><w:pPr>" +
               properties + "</w:pPr>" + runs(cell) + "</w:p></w:tc>";
      }
      xml += "</w:tr>";
    }
    return xml + "</w:tbl>";
  }

  // A table of contents field over the heading styles, its result filled
  // with the entries given so that it reads right before a word processor
  // updates it (with page numbers) on opening.
  std::string contents(const Json& block) {
    // Asks the parts to have fields updated when the document opens, so the page numbers get
    // filled in.
    parts_.update_fields_on_open();
    const long levels = std::clamp(number_of(block, "levels", 3), 1L, 9L);
    std::string xml;
    if (const auto title = string_of(block, "title"); !title.empty())
      xml += top_level("p", declare_w_) + "><w:pPr><w:pStyle w:val=\"TOCHeading\"/></w:pPr>" + run_xml(title, "") + "</w:p>";
    const std::string field_start = "<w:r><w:fldChar w:fldCharType=\"begin\" w:dirty=\"true\"/></w:r>"
                                    "<w:r><w:instrText xml:space=\"preserve\"> TOC \\o \"1-" +
                                    std::to_string(levels) +
                                    "\" \\h \\z \\u </w:instrText></w:r><w:r><w:fldChar w:fldCharType=\"separate\"/></w:r>";
    const std::string field_end = "<w:r><w:fldChar w:fldCharType=\"end\"/></w:r>";
    std::vector<std::string> entries;
    for (const auto& entry : block.value("entries", Json::array())) {
      if (!entry.is_object()) continue;
      const long level = std::clamp(number_of(entry, "level", 1), 1L, 9L);
      // Entries deeper than the field covers are left out, matching what the field would produce.
      if (level > levels) continue;
      std::string text = run_xml(string_of(entry, "text"), "");
      if (const auto anchor = string_of(entry, "anchor"); !anchor.empty())
        text = "<w:hyperlink w:anchor=\"" + escaped(anchor) + "\" w:history=\"1\">" + text + "</w:hyperlink>";
      entries.push_back("<w:pPr><w:pStyle w:val=\"TOC" + std::to_string(level) + "\"/></w:pPr>" + text);
    }
    // With no entries the field's begin, separator and end still share one paragraph.
    if (entries.empty()) return xml + top_level("p", declare_w_) + ">" + field_start + field_end + "</w:p>";
    for (std::size_t i = 0; i < entries.size(); ++i) {
      // The field opens in the first entry's paragraph and ends in the last one's.
      std::string paragraph = entries[i];
      // Every entry starts with its properties, so the find succeeds and the field start lands
      // right after them.
      const auto after_properties = paragraph.find("</w:pPr>") + 8;
      if (i == 0) paragraph.insert(after_properties, field_start);
      if (i + 1 == entries.size()) paragraph += field_end;
      xml += top_level("p", declare_w_) + ">" + paragraph + "</w:p>";
    }
    return xml;
  }
};

}  // namespace

std::string word_blocks_xml(Package& package, const std::string& main_part, const nlohmann::json& blocks,
                            bool declare_w) {
  WordParts parts(package, main_part);
  std::string xml = ContentWriter(parts, declare_w).blocks(blocks);
  parts.save();
  return xml;
}

std::string plain_paragraph_xml(const std::string& text, bool bold, bool italic, bool declare_w) {
  std::string properties;
  if (bold) properties += "<w:b/>";
  if (italic) properties += "<w:i/>";
  // Unlike run_properties this sets no complex-script bold or italic.
  return top_level("p", declare_w) + ">" + run_xml(text, properties) + "</w:p>";
}

}  // namespace officecli
