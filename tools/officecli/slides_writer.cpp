/*
 * Carries out add and set requests on a presentation. add_to_slides sends a request under "/" to
 * add_slide and any other parent, taken as a slide address, to the shape, table or picture
 * builders; set_in_slides rewrites the theme's colour scheme. Each builder checks its properties
 * before loading any part, then appends DrawingML elements named with the prefixes the part
 * declares and writes the part back through Package::write. A new slide also gets its layout
 * relationship, content type and an entry in the main part's slide list.
 */
#include "slides_writer.hpp"

#include <algorithm>
#include <charconv>
#include <cstdlib>

#include "delimited_text.hpp"
#include "measures.hpp"
#include "opc.hpp"
#include "package.hpp"
#include "platform/file_io.hpp"
#include "presentation.hpp"
#include "text_values.hpp"
#include "tool_error.hpp"
#include "xml_part.hpp"

namespace officecli {
namespace {

using Node = pugi::xml_node;

Node add(Node parent, const std::string& name) { return parent.append_child(name.c_str()); }

// Reuses an existing attribute rather than appending a second one of the same name, which XML does
// not allow.
void set(Node node, const char* attribute, const std::string& value) {
  auto existing = node.attribute(attribute);
  (existing ? existing : node.append_attribute(attribute)).set_value(value.c_str());
}

// `a` is the drawing prefix with its colon, so "a:" yields a:solidFill holding a:srgbClr with the
// colour as val.
void solid_fill(Node parent, const std::string& a, const std::string& colour) {
  set(add(add(parent, a + "solidFill"), a + "srgbClr"), "val", colour);
}

// A colour is dark when its perceived brightness is below the middle.
bool is_dark(const std::string& colour) {
  // strtol reads the hex digits as one number; for "1F3864" the channels are 31, 56 and 100,
  // giving 0.299·31 + 0.587·56 + 0.114·100 ≈ 53.5, dark, while "FFFFFF" gives 255, light.
  const long rgb = std::strtol(colour.c_str(), nullptr, 16);
  const double brightness = 0.299 * ((rgb >> 16) & 255) + 0.587 * ((rgb >> 8) & 255) + 0.114 * (rgb & 255);
  return brightness < 128;
}

// Run properties: size, colour, font and bold, in the order DrawingML requires.
struct RunFormat {
  int size = 0;  // hundredths of a point; 0 keeps the inherited size
  std::string colour;
  // A theme colour name, written as schemeClr; add_slide sets bg1 for titles on a dark background.
  std::string scheme_colour;
  std::string font;
  bool bold = false;
  bool italic = false;
};

// `name` is rPr for a run or line break and endParaRPr for the paragraph's end mark. Every call
// writes the same lang and altLang pair, then only the attributes and children the format asks
// for.
Node run_properties(Node parent, const std::string& a, const char* name, const RunFormat& format) {
  Node properties = add(parent, a + name);
  set(properties, "lang", "zh-CN");
  set(properties, "altLang", "en-US");
  if (format.size) set(properties, "sz", std::to_string(format.size));
  if (format.bold) set(properties, "b", "1");
  if (format.italic) set(properties, "i", "1");
  if (!format.colour.empty()) solid_fill(properties, a, format.colour);
  if (!format.scheme_colour.empty()) set(add(add(properties, a + "solidFill"), a + "schemeClr"), "val", format.scheme_colour);
  if (!format.font.empty()) {
    set(add(properties, a + "latin"), "typeface", format.font);
    set(add(properties, a + "ea"), "typeface", format.font);
  }
  return properties;
}

// The runs of one paragraph; line feeds inside become line breaks.
void append_runs(Node paragraph, const std::string& a, const std::string& text, const RunFormat& format) {
  // Splits on line feeds: each non-empty line becomes a run and each feed a br with its own
  // properties, so "A\n\nB" gives run A, two breaks, run B. endParaRPr closes the paragraph, so
  // even empty text leaves one formatted end mark.
  std::size_t start = 0;
  for (;;) {
    const auto feed = text.find('\n', start);
    // With no feed left the length is npos, which substr reads as the rest of the text.
    const std::string line = text.substr(start, feed == std::string::npos ? feed : feed - start);
    if (!line.empty()) {
      Node run = add(paragraph, a + "r");
      run_properties(run, a, "rPr", format);
      add(run, a + "t").text().set(line.c_str());
    }
    if (feed == std::string::npos) break;
    run_properties(add(paragraph, a + "br"), a, "rPr", format);
    start = feed + 1;
  }
  run_properties(paragraph, a, "endParaRPr", format);
}

// ------------------------------------------------------------------ slides

// The layout of the first master whose type is `type` ("title", "titleOnly").
std::string layout_part(const Package& package, const Presentation& presentation, const std::string& type) {
  // Walks the main part's relationships whose type ends in "/slideMaster", then each master's own
  // relationships ending in "/slideLayout" whose target exists, loading each layout and comparing
  // its root's type attribute. The first match in relationship order wins.
  const Relationships relationships(package, presentation.part());
  for (const auto& master : relationships.all()) {
    // Both suffixes are twelve characters; shorter types are ruled out first so the offset cannot
    // underflow, and compare gives nonzero on any mismatch.
    if (master.target.empty() || master.type.size() < 12 || master.type.compare(master.type.size() - 12, 12, "/slideMaster"))
      continue;
    const Relationships layouts(package, master.target);
    for (const auto& layout : layouts.all()) {
      if (layout.target.empty() || layout.type.size() < 12 || layout.type.compare(layout.type.size() - 12, 12, "/slideLayout") ||
          !package.find(layout.target))
        continue;
      pugi::xml_document xml;
      load_part(xml, package, layout.target);
      if (attribute(xml.document_element(), "type") == type) return layout.target;
    }
  }
  throw ToolError("'" + package.path() + "' has no slide layout of type '" + type + "'");
}

void add_slide(Package& package, const Request& request) {
  if (request.type != "slide") throw ToolError("a presentation takes slides under /, not '" + request.type + "'");
  const Properties props(request.props, {"layout", "title", "background", "titleSize"}, "a slide");
  // titleOnly is the default; "title" picks a layout for a centred title, whose placeholder is set
  // as ctrTitle below.
  const std::string layout = props.value_or("layout", "titleOnly");
  if (layout != "title" && layout != "titleOnly")
    throw ToolError("property 'layout' needs title or titleOnly, not '" + layout + "'");
  const std::string title = xml_safe_text(decode_line_text(props.value_or("title", "")));
  const std::string* background = props.find("background");
  const std::string background_colour = background ? hex_colour("background", *background) : std::string();

  Presentation presentation(package);
  const std::string layout_target = layout_part(package, presentation, layout);
  std::string part;
  // Takes the lowest free number: with slide1.xml and slide3.xml stored, the new part is
  // slide2.xml. Show order comes from the slide list, not from these names.
  for (int n = 1;; ++n) {
    part = "ppt/slides/slide" + std::to_string(n) + ".xml";
    if (!package.find(part)) break;
  }

  pugi::xml_document slide;
  // A slide with the a, r and p namespaces declared, an empty group shape with id 1 and one title
  // shape with id 2 whose placeholder type and paragraph are filled in below.
  load_xml(slide, R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?><p:sld xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships" xmlns:p="http://schemas.openxmlformats.org/presentationml/2006/main"><p:cSld><p:spTree><p:nvGrpSpPr><p:cNvPr id="1" name=""/><p:cNvGrpSpPr/><p:nvPr/></p:nvGrpSpPr><p:grpSpPr><a:xfrm><a:off x="0" y="0"/><a:ext cx="0" cy="0"/><a:chOff x="0" y="0"/><a:chExt cx="0" cy="0"/></a:xfrm></p:grpSpPr><p:sp><p:nvSpPr><p:cNvPr id="2" name="Title 1"/><p:cNvSpPr><a:spLocks noGrp="1"/></p:cNvSpPr><p:nvPr><p:ph/></p:nvPr></p:nvSpPr><p:spPr/><p:txBody><a:bodyPr/><a:lstStyle/><a:p/></p:txBody></p:sp></p:spTree></p:cSld><p:clrMapOvr><a:masterClrMapping/></p:clrMapOvr></p:sld>)",
           "new slide");
  auto root = slide.document_element();
  auto common = child(root, "cSld");
  if (!background_colour.empty()) {
    // Prepended so that bg comes before spTree inside cSld.
    auto properties = common.prepend_child("p:bg").append_child("p:bgPr");
    solid_fill(properties, "a:", background_colour);
    properties.append_child("a:effectLst");
  }
  auto title_shape = child(child(common, "spTree"), "sp");
  set(child(child(child(title_shape, "nvSpPr"), "nvPr"), "ph"), "type", layout == "title" ? "ctrTitle" : "title");
  RunFormat title_format;
  if (auto size = props.find("titleSize")) title_format.size = font_size_hundredths("titleSize", *size);
  // Light text on a dark background, whatever the theme's text colour.
  if (!background_colour.empty() && is_dark(background_colour)) title_format.scheme_colour = "bg1";
  // Runs go into the template's one empty paragraph; an empty title leaves just its end mark.
  append_runs(child(child(title_shape, "txBody"), "p"), "a:", title, title_format);
  package.write(part, xml_text(slide));

  // The slide is linked to its layout and given its content type, then linked from the main part;
  // that last relationship's id is what the slide list refers to.
  Relationships(package, part).add(package, std::string(kRelationshipBase) + "slideLayout", layout_target);
  add_content_type(package, part, "application/vnd.openxmlformats-officedocument.presentationml.slide+xml");
  Relationships relationships(package, presentation.part());
  const std::string id = relationships.add(package, std::string(kRelationshipBase) + "slide", part);

  auto presentation_root = presentation.xml().document_element();
  // The main part's own presentation prefix is reused, and the relationships prefix is declared as
  // r if the root lacks one.
  const std::string p = namespace_prefix(presentation_root, {kPresentationNamespace});
  const std::string r = ensure_namespace(presentation_root, kRelationshipsNamespace, "r");
  auto list = child(presentation_root, "sldIdLst");
  if (!list) {
    // The slide list follows the master lists and precedes the slide size.
    pugi::xml_node after;
    for (auto node : presentation_root.children())
      if (local_name(node) == "sldMasterIdLst" || local_name(node) == "notesMasterIdLst" || local_name(node) == "handoutMasterIdLst")
        after = node;
    // With none of the master lists present the slide list becomes the root's first child.
    list = after ? presentation_root.insert_child_after((p + "sldIdLst").c_str(), after)
                 : presentation_root.prepend_child((p + "sldIdLst").c_str());
  }
  // Slide ids start above 255: an empty list gives 256, and ids 256 and 300 give 301. atol reads a
  // non-numeric id as 0, which cannot raise the maximum.
  long largest = 255;
  for (auto entry : list.children())
    if (local_name(entry) == "sldId") largest = std::max(largest, std::atol(entry.attribute("id").value()));
  auto entry = add(list, p + "sldId");
  set(entry, "id", std::to_string(largest + 1));
  set(entry, (r + "id").c_str(), id);
  package.write(presentation.part(), xml_text(presentation.xml()));
}

// ------------------------------------------------------------------ shapes

struct SlidePart {
  // One slide loaded for editing: its stored part name, its XML, its shape tree and the drawing
  // and presentation prefixes with colons, which every element added to it is named with.
  std::string part;
  pugi::xml_document xml;
  Node tree;
  std::string a, p;

  SlidePart(const Package& package, const std::string& address) {
    // The main part is loaded afresh to turn the address into a part name; slide_part throws for a
    // malformed or out-of-range address.
    const Presentation presentation(package);
    part = presentation.slide_part(address);
    load_part(xml, package, part);
    auto root = xml.document_element();
    p = namespace_prefix(root, {kPresentationNamespace});
    // The drawing namespace is declared as a on the slide root when missing, while the
    // presentation prefix must already be declared there.
    a = ensure_namespace(root, kDrawingNamespace, "a");
    tree = child(child(root, "cSld"), "spTree");
    if (!tree) throw ToolError("'" + package.path() + "' is damaged: " + address + " has no shape tree");
  }

  // Shape ids are unique within a slide.
  int next_id() const {
    // Only cNvPr ids count; the XPath just narrows the scan to elements carrying an id. Starting
    // at 1, a slide whose cNvPr ids are 1, 2 and 5 gives 6.
    long largest = 1;
    for (auto node : xml.select_nodes("//*[@id]")) {
      const std::string_view name = local_name(node.node());
      if (name == "cNvPr") largest = std::max(largest, std::atol(node.node().attribute("id").value()));
    }
    return static_cast<int>(largest + 1);
  }

  // The position defaults to 720000 by 1260000 EMU, 2 cm by 3.5 cm at 360000 EMU a centimetre;
  // width and height defaults come from the caller. `prefix` names the xfrm itself: a: inside
  // spPr, p: directly under a graphicFrame.
  void transform(Node parent, const std::string& prefix, const Properties& props, std::int64_t default_width,
                 std::int64_t default_height) const {
    auto xfrm = add(parent, prefix + "xfrm");
    auto offset = add(xfrm, a + "off");
    set(offset, "x", std::to_string(props.find("x") ? length_emu("x", *props.find("x")) : 720000));
    set(offset, "y", std::to_string(props.find("y") ? length_emu("y", *props.find("y")) : 1260000));
    auto extent = add(xfrm, a + "ext");
    set(extent, "cx", std::to_string(props.find("width") ? length_emu("width", *props.find("width")) : default_width));
    set(extent, "cy", std::to_string(props.find("height") ? length_emu("height", *props.find("height")) : default_height));
  }

  void save(Package& package) { package.write(part, xml_text(xml, package.size(part))); }
};

// Maps the property's words to DrawingML algn values; anything else is refused with the accepted
// words listed.
std::string alignment(const std::string& value) {
  if (value == "left") return "l";
  if (value == "center") return "ctr";
  if (value == "right") return "r";
  if (value == "justify") return "just";
  throw ToolError("property 'align' needs left, center, right or justify, not '" + value + "'");
}

// Vertical anchor values; "center" is taken as well as "middle".
std::string anchor(const std::string& value) {
  if (value == "top") return "t";
  if (value == "middle" || value == "center") return "ctr";
  if (value == "bottom") return "b";
  throw ToolError("property 'valign' needs top, middle or bottom, not '" + value + "'");
}

// A comma-separated property with one value per paragraph; a single value
// applies to every paragraph. Empty when the property is not given.
std::vector<std::string> per_paragraph(const Properties& props, std::string_view key, std::size_t paragraphs) {
  std::vector<std::string> values;
  const std::string* given = props.find(key);
  if (!given) return values;
  // Splits on every comma and keeps empty pieces, so "1,,2" gives three values with an empty
  // middle one. A single piece is then repeated, so "bullet" over three paragraphs gives three
  // bullets, while two pieces for three paragraphs throws.
  for (std::size_t start = 0;;) {
    const auto comma = given->find(',', start);
    values.push_back(given->substr(start, comma == std::string::npos ? comma : comma - start));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  if (values.size() == 1) values.assign(paragraphs, values.front());
  if (values.size() != paragraphs)
    throw ToolError("property '" + std::string(key) + "' needs one value or one per paragraph (" +
                    std::to_string(paragraphs) + "), not " + std::to_string(values.size()));
  return values;
}

// from_chars takes no plus sign or spaces, and the whole text must be consumed: with largest 8,
// "3" passes while "9", "3a" and "-1" fail.
int small_number(std::string_view key, const std::string& value, int largest) {
  int number = -1;
  const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
  if (error != std::errc() || end != value.data() + value.size() || number < 0 || number > largest)
    throw ToolError("property '" + std::string(key) + "' needs whole numbers from 0 to " + std::to_string(largest) +
                    ", not '" + value + "'");
  return number;
}

constexpr std::int64_t kListIndent = 285750;  // 0.79 cm a level

// Every property is read and checked before the slide is loaded, except levels and numbers, which
// are parsed per paragraph in the loop. The paragraphs from decode_shape_paragraphs set the count
// each per-paragraph property must match.
void add_shape(Package& package, const std::string& address, const Request& request) {
  const Properties props(request.props,
                         {"text", "x", "y", "width", "height", "font", "size", "color", "fill", "align", "valign", "list",
                          "lineSpacing", "margin", "bold", "italic", "levels", "numbers"},
                         "a shape");
  RunFormat format;
  if (auto size = props.find("size")) format.size = font_size_hundredths("size", *size);
  if (auto colour = props.find("color")) format.colour = hex_colour("color", *colour);
  if (auto bold = props.find("bold")) format.bold = boolean_value("bold", *bold);
  if (auto italic = props.find("italic")) format.italic = boolean_value("italic", *italic);
  format.font = xml_safe_text(props.value_or("font", ""));
  const auto texts = decode_shape_paragraphs(props.value_or("text", ""));
  auto lists = per_paragraph(props, "list", texts.size());
  // With no list property every paragraph is plain.
  if (lists.empty()) lists.assign(texts.size(), "none");
  for (const auto& list : lists)
    if (list != "none" && list != "dash" && list != "bullet" && list != "number")
      throw ToolError("property 'list' needs none, dash, bullet or number, not '" + list + "'");
  const auto levels = per_paragraph(props, "levels", texts.size());
  const auto numbers = per_paragraph(props, "numbers", texts.size());
  std::vector<std::int64_t> margins;
  if (auto margin = props.find("margin")) {
    margins = length_list_emu("margin", *margin);
    // One margin applies to all four sides; four are taken as top, right, bottom, left and written
    // as tIns, rIns, bIns, lIns below.
    if (margins.size() == 1) margins.assign(4, margins[0]);
    if (margins.size() != 4) throw ToolError("property 'margin' needs one length or four (top,right,bottom,left)");
  }

  SlidePart slide(package, address);
  const std::string &a = slide.a, &p = slide.p;
  // Taken before the shape is appended; the name below counts from one less, so id 3 gives
  // "TextBox 2".
  const int id = slide.next_id();
  auto shape = add(slide.tree, p + "sp");
  auto names = add(shape, p + "nvSpPr");
  auto drawing_properties = add(names, p + "cNvPr");
  set(drawing_properties, "id", std::to_string(id));
  set(drawing_properties, "name", "TextBox " + std::to_string(id - 1));
  set(add(names, p + "cNvSpPr"), "txBox", "1");
  add(names, p + "nvPr");

  auto shape_properties = add(shape, p + "spPr");
  // Defaults to 7920000 by 540000 EMU, 22 cm by 1.5 cm.
  slide.transform(shape_properties, a, props, 7920000, 540000);
  set(add(shape_properties, a + "prstGeom"), "prst", "rect");
  // avLst goes into the prstGeom just added, found as the first one under spPr.
  child(shape_properties, "prstGeom").append_child((a + "avLst").c_str());
  // Without a fill colour the box is written explicitly unfilled.
  if (auto fill = props.find("fill"))
    solid_fill(shape_properties, a, hex_colour("fill", *fill));
  else
    add(shape_properties, a + "noFill");

  auto text_body = add(shape, p + "txBody");
  auto body = add(text_body, a + "bodyPr");
  set(body, "wrap", "square");
  set(body, "rtlCol", "0");
  if (!margins.empty()) {
    set(body, "lIns", std::to_string(margins[3]));
    set(body, "tIns", std::to_string(margins[0]));
    set(body, "rIns", std::to_string(margins[1]));
    set(body, "bIns", std::to_string(margins[2]));
  }
  if (auto valign = props.find("valign")) set(body, "anchor", anchor(*valign));
  // The box keeps the size it is given: the sender has measured its text.
  add(body, a + "noAutofit");
  add(text_body, a + "lstStyle");

  const std::string align = props.find("align") ? alignment(*props.find("align")) : std::string();
  // 0 stands for no lineSpacing given, so no lnSpc is written then.
  const int spacing = props.find("lineSpacing") ? percent_thousandths("lineSpacing", *props.find("lineSpacing")) : 0;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    const std::string& list = lists[i];
    const int level = levels.empty() ? 0 : small_number("levels", levels[i], 8);
    auto paragraph = add(text_body, a + "p");
    // A plain paragraph at level 0 with no alignment, spacing or list gets no pPr at all.
    if (!align.empty() || spacing || list != "none" || level > 0) {
      auto paragraph_properties = add(paragraph, a + "pPr");
      // Each level and a list mark each add one kListIndent step: a bullet at level 1 gets marL
      // 571500 with indent −285750, so its mark hangs one step left of its text.
      const std::int64_t indent = kListIndent * (level + (list != "none" ? 1 : 0));
      if (indent) set(paragraph_properties, "marL", std::to_string(indent));
      if (list != "none") set(paragraph_properties, "indent", std::to_string(-kListIndent));
      if (level > 0) set(paragraph_properties, "lvl", std::to_string(level));
      if (!align.empty()) set(paragraph_properties, "algn", align);
      if (spacing) set(add(add(paragraph_properties, a + "lnSpc"), a + "spcPct"), "val", std::to_string(spacing));
      // startAt is written only where a number is given; values up to 999999 are accepted and then
      // clamped, so 0 becomes 1 and 50000 becomes 32767.
      if (list == "number") {
        auto number = add(paragraph_properties, a + "buAutoNum");
        set(number, "type", "arabicPeriod");
        // Each item carries its own number, so a nested list between two
        // items or a list that starts at 3 is numbered as written.
        if (!numbers.empty() && !numbers[i].empty())
          set(number, "startAt", std::to_string(std::clamp(small_number("numbers", numbers[i], 999999), 1, 32767)));
      } else if (list != "none") {
        set(add(paragraph_properties, a + "buFont"), "typeface", "Arial");
        set(add(paragraph_properties, a + "buChar"), "char", list == "dash" ? "\xE2\x80\x93" : "\xE2\x80\xA2");
      } else if (level > 0) {
        // A nested paragraph without a list states explicitly that it has no bullet.
        add(paragraph_properties, a + "buNone");
      }
    }
    // All paragraphs share the shape's one run format; the text passes through xml_safe_text
    // first.
    append_runs(paragraph, a, xml_safe_text(texts[i]), format);
  }
  slide.save(package);
}

// A 12700 EMU (1 pt) grey line for one side of a cell; `side` is lnL, lnR, lnT or lnB.
void cell_border(Node cell_properties, const std::string& a, const char* side) {
  auto line = add(cell_properties, a + side);
  set(line, "w", "12700");
  solid_fill(line, a, "BFBFBF");
}

// Cells come from data with ',' between cells and ';' between rows; short rows are padded with
// empty cells to the widest row, so "a,b;c" gives two rows of two with an empty last cell.
void add_table(Package& package, const std::string& address, const Request& request) {
  const Properties props(request.props, {"data", "x", "y", "width", "height", "align", "size", "rowHeights"},
                         "a table");
  Rows rows = parse_delimited(props.value_or("data", ""), ',', ';');
  if (rows.empty()) throw ToolError("a table needs data: rows separated by ';', cells by ','");
  std::size_t columns = 0;
  for (const auto& row : rows) columns = std::max(columns, row.size());
  for (auto& row : rows) row.resize(columns);
  // Column alignments, one per column or one for all.
  std::vector<std::string> aligns;
  if (auto given = props.find("align")) {
    const Rows values = parse_delimited(*given, ',', ';');
    // Only the first row of the align value is read; an empty entry leaves that column unaligned,
    // so ",center" centres only column 2 of a two-column table.
    for (const auto& value : values.front()) aligns.push_back(value.empty() ? "" : alignment(value));
    if (aligns.size() == 1) aligns.assign(columns, aligns.front());
    if (aligns.size() != columns)
      throw ToolError("property 'align' needs one value or one per column (" + std::to_string(columns) + ")");
  }
  // 1200 hundredths gives a 12 pt default.
  const int size = props.find("size") ? font_size_hundredths("size", *props.find("size")) : 1200;
  std::vector<std::int64_t> row_heights;
  if (auto given = props.find("rowHeights")) {
    row_heights = length_list_emu("rowHeights", *given);
    // rowHeights has no single-value form: it needs exactly one length per row.
    if (row_heights.size() != rows.size())
      throw ToolError("property 'rowHeights' needs one length per row (" + std::to_string(rows.size()) + ")");
  }

  SlidePart slide(package, address);
  const std::string &a = slide.a, &p = slide.p;
  const int id = slide.next_id();
  auto frame = add(slide.tree, p + "graphicFrame");
  auto names = add(frame, p + "nvGraphicFramePr");
  auto drawing_properties = add(names, p + "cNvPr");
  set(drawing_properties, "id", std::to_string(id));
  set(drawing_properties, "name", "Table " + std::to_string(id - 1));
  set(add(add(names, p + "cNvGraphicFramePr"), a + "graphicFrameLocks"), "noGrp", "1");
  add(names, p + "nvPr");
  // Without rowHeights the default frame height is 370840 EMU per row; with them it is their sum.
  std::int64_t default_height = static_cast<std::int64_t>(rows.size()) * 370840;
  if (!row_heights.empty()) {
    default_height = 0;
    for (auto height : row_heights) default_height += height;
  }
  slide.transform(frame, p, props, 8280000, default_height);
  const auto extent = child(child(frame, "xfrm"), "ext");
  // The extent is read back, so a given width or height wins over the defaults. Without rowHeights
  // the height is split evenly by integer division: 1500000 over 4 rows gives 375000 each.
  const std::int64_t width = std::atoll(extent.attribute("cx").value());
  const std::int64_t height = std::atoll(extent.attribute("cy").value());
  if (row_heights.empty()) row_heights.assign(rows.size(), height / static_cast<std::int64_t>(rows.size()));

  auto data = add(add(frame, a + "graphic"), a + "graphicData");
  set(data, "uri", "http://schemas.openxmlformats.org/drawingml/2006/table");
  auto table = add(data, a + "tbl");
  auto table_properties = add(table, a + "tblPr");
  set(table_properties, "firstRow", "1");
  set(table_properties, "bandRow", "1");
  auto grid = add(table, a + "tblGrid");
  // Columns share the width evenly: 8280000 over 3 gives 2760000 each, any remainder dropped.
  for (std::size_t c = 0; c < columns; ++c) set(add(grid, a + "gridCol"), "w", std::to_string(width / static_cast<std::int64_t>(columns)));
  for (std::size_t r = 0; r < rows.size(); ++r) {
    auto row = add(table, a + "tr");
    set(row, "h", std::to_string(row_heights[r]));
    const bool header = r == 0;
    for (std::size_t c = 0; c < columns; ++c) {
      auto cell = add(row, a + "tc");
      auto cell_body = add(cell, a + "txBody");
      add(cell_body, a + "bodyPr");
      add(cell_body, a + "lstStyle");
      // The first row is the header, in bold white; other rows use 333333 text at the same size.
      RunFormat format{size, header ? "FFFFFF" : "333333", "", "", header};
      auto paragraph = add(cell_body, a + "p");
      // Paragraph properties appear only in columns that have an alignment.
      if (!aligns.empty() && !aligns[c].empty()) set(add(paragraph, a + "pPr"), "algn", aligns[c]);
      append_runs(paragraph, a, xml_safe_text(rows[r][c]), format);
      auto cell_properties = add(cell, a + "tcPr");
      // All four borders of every cell are drawn, in left, right, top, bottom order.
      for (const char* side : {"lnL", "lnR", "lnT", "lnB"}) cell_border(cell_properties, a, side);
      // The header is filled 4472C4; body rows alternate by index, odd rows white and even ones
      // F2F2F2, so row 1 is white and row 2 grey.
      solid_fill(cell_properties, a, header ? "4472C4" : (r % 2 ? "FFFFFF" : "F2F2F2"));
    }
  }
  slide.save(package);
}

// ------------------------------------------------------------------ pictures

struct ImageKind {
  // `extension` names the media part and `content_type` is registered for it.
  const char* extension;
  const char* content_type;
};

// What the file's first bytes say it is; pictures of other kinds are refused.
ImageKind image_kind(const std::string& bytes, const std::string& path) {
  // rfind at position 0 tests only whether the bytes begin with each signature.
  if (bytes.rfind("\x89PNG\r\n\x1A\n", 0) == 0) return {"png", "image/png"};
  if (bytes.rfind("\xFF\xD8\xFF", 0) == 0) return {"jpeg", "image/jpeg"};
  if (bytes.rfind("GIF87a", 0) == 0 || bytes.rfind("GIF89a", 0) == 0) return {"gif", "image/gif"};
  // BMP is recognised by its two-byte "BM" mark alone.
  if (bytes.rfind("BM", 0) == 0) return {"bmp", "image/bmp"};
  throw ToolError("'" + path + "' is not a PNG, JPEG, GIF or BMP picture");
}

// The file is read and its kind checked before the slide is loaded. The picture is stored as the
// lowest free ppt/media/imageN with its extension, given a content type and linked from the slide
// part, then placed as a pic element whose blip names that relationship.
void add_picture(Package& package, const std::string& address, const Request& request) {
  const Properties props(request.props, {"path", "x", "y", "width", "height", "description"}, "a picture");
  const std::string* path = props.find("path");
  if (!path || path->empty()) throw ToolError("a picture needs path=FILE");
  auto bytes = inkpress::platform::read_whole_file(*path);
  if (!bytes) throw ToolError("Cannot read '" + *path + "': " + bytes.error());
  const ImageKind kind = image_kind(*bytes, *path);

  SlidePart slide(package, address);
  std::string media;
  // The extension is part of the name, so image1.png and image1.jpeg can both exist.
  for (int n = 1;; ++n) {
    media = "ppt/media/image" + std::to_string(n) + "." + kind.extension;
    if (!package.find(media)) break;
  }
  package.write(media, std::move(*bytes));
  add_content_type(package, media, kind.content_type);
  const std::string id = Relationships(package, slide.part).add(package, std::string(kRelationshipBase) + "image", media);

  const std::string &a = slide.a, &p = slide.p;
  // The relationships prefix is declared on the slide root if missing, since the blip's embed
  // attribute needs it.
  const std::string r = ensure_namespace(slide.xml.document_element(), kRelationshipsNamespace, "r");
  const int shape_id = slide.next_id();
  auto picture = add(slide.tree, p + "pic");
  auto names = add(picture, p + "nvPicPr");
  auto drawing_properties = add(names, p + "cNvPr");
  set(drawing_properties, "id", std::to_string(shape_id));
  set(drawing_properties, "name", "Picture " + std::to_string(shape_id - 1));
  if (auto description = props.find("description")) set(drawing_properties, "descr", xml_safe_text(*description));
  set(add(add(names, p + "cNvPicPr"), a + "picLocks"), "noChangeAspect", "1");
  add(names, p + "nvPr");
  auto fill = add(picture, p + "blipFill");
  set(add(fill, a + "blip"), (r + "embed").c_str(), id);
  // stretch with fillRect makes the picture fill its whole frame.
  add(add(fill, a + "stretch"), a + "fillRect");
  auto shape_properties = add(picture, p + "spPr");
  // Defaults to 3600000 by 2700000 EMU, 10 cm by 7.5 cm.
  slide.transform(shape_properties, a, props, 3600000, 2700000);
  set(add(shape_properties, a + "prstGeom"), "prst", "rect");
  child(shape_properties, "prstGeom").append_child((a + "avLst").c_str());
  slide.save(package);
}

}  // namespace

// A parent of "/" always means a new slide whatever the type, and add_slide refuses any type but
// slide. Any other parent is taken as a slide address, checked when the slide is loaded.
void add_to_slides(Package& package, const std::string& parent, const Request& request) {
  if (parent == "/") return add_slide(package, request);
  if (request.type == "shape") return add_shape(package, parent, request);
  if (request.type == "table") return add_table(package, parent, request);
  if (request.type == "picture") return add_picture(package, parent, request);
  throw ToolError("a slide takes elements of type shape, table or picture, not '" + request.type + "'");
}

// Only the twelve colour slots of the theme can be set. The theme is found through the main part's
// relationship of kind theme; each given colour replaces whatever its slot held with one srgbClr,
// a missing slot is appended to the scheme, and slots not given are left as they are.
void set_in_slides(Package& package, const std::string& path, const Request& request) {
  if (path != "/theme") throw ToolError("a presentation can set /theme, not '" + path + "'");
  const std::initializer_list<std::string_view> kKeys = {
      "dk1", "lt1", "dk2", "lt2", "accent1", "accent2", "accent3", "accent4", "accent5", "accent6", "hlink", "folHlink"};
  const Properties props(request.props, kKeys, "the theme");
  Presentation presentation(package);
  const Relationships relationships(package, presentation.part());
  const auto* theme = relationships.of_kind("theme");
  if (!theme || !package.find(theme->target)) throw ToolError("'" + package.path() + "' has no theme");
  pugi::xml_document xml;
  load_part(xml, package, theme->target);
  // The theme root's drawing prefix names any slot that has to be added.
  const std::string a = namespace_prefix(xml.document_element(), {kDrawingNamespace});
  auto scheme = child(child(xml.document_element(), "themeElements"), "clrScheme");
  if (!scheme) throw ToolError("'" + package.path() + "' is damaged: its theme has no colour scheme");
  for (auto key : kKeys) {
    const std::string* value = props.find(key);
    if (!value) continue;
    // Colours are checked one key at a time as they are applied; the theme part is written only
    // after every given colour has passed.
    const std::string colour = hex_colour(key, *value);
    auto slot = child(scheme, key);
    if (!slot) slot = add(scheme, a + std::string(key));
    while (slot.first_child()) slot.remove_child(slot.first_child());
    set(add(slot, a + "srgbClr"), "val", colour);
  }
  package.write(theme->target, xml_text(xml));
}

}  // namespace officecli
