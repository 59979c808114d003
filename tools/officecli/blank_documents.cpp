/*
 * Writes the parts of an empty Office Open XML package into a Package, for one of three kinds: a
 * word-processing document, a one-sheet workbook or a presentation with no slides. Each writer
 * lists its parts in [Content_Types].xml, points _rels/.rels at the main part, and writes every
 * part the relationships name. All writes go through put, which adds the XML declaration. The
 * presentation writer also fills the %NS% markers with its namespaces and builds its shapes with
 * placeholder. write_blank_document picks the writer by kind.
 */
#include "blank_documents.hpp"

#include <string>

#include "package.hpp"

namespace officecli {
namespace {

// put adds this to the front of every part, so none of the bodies below carries a declaration of
// its own.
constexpr const char* kDeclaration = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)";

// put_package_rels replaces %MAIN% with the main part's path; rId1 is the package's only
// relationship.
constexpr const char* kPackageRels = R"(
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="%MAIN%"/></Relationships>)";

// A raw-string body that begins with a line break loses that one newline, so the declaration runs
// straight into the root element. Bodies that begin directly with < are kept whole.
void put(Package& package, const std::string& part, const char* body) {
  package.write(part, std::string(kDeclaration) + (body[0] == '\n' ? body + 1 : body));
}

void put_package_rels(Package& package, const std::string& main) {
  std::string rels = kPackageRels;
  // 6 is the length of %MAIN%, which kPackageRels holds exactly once, so one replace fills it.
  rels.replace(rels.find("%MAIN%"), 6, main);
  put(package, "_rels/.rels", rels.c_str());
}

// ---------------------------------------------------------------- Word
// The styles the export's blocks name besides the headings: code, quotes,
// links, tables and the table of contents.
constexpr const char* kWordStyles =
    R"(<w:style w:type="paragraph" w:customStyle="1" w:styleId="SourceCode"><w:name w:val="Source Code"/><w:basedOn w:val="Normal"/><w:qFormat/><w:pPr><w:shd w:val="clear" w:color="auto" w:fill="F4F5F7"/><w:spacing w:before="60" w:after="120" w:line="240" w:lineRule="auto"/></w:pPr><w:rPr><w:rFonts w:ascii="Consolas" w:hAnsi="Consolas" w:cs="Consolas"/><w:sz w:val="20"/><w:szCs w:val="20"/></w:rPr></w:style>)"
    R"(<w:style w:type="character" w:customStyle="1" w:styleId="VerbatimChar"><w:name w:val="Verbatim Char"/><w:rPr><w:rFonts w:ascii="Consolas" w:hAnsi="Consolas" w:cs="Consolas"/><w:shd w:val="clear" w:color="auto" w:fill="F4F5F7"/></w:rPr></w:style>)"
    R"(<w:style w:type="paragraph" w:styleId="Quote"><w:name w:val="Quote"/><w:basedOn w:val="Normal"/><w:next w:val="Normal"/><w:qFormat/><w:pPr><w:pBdr><w:left w:val="single" w:sz="18" w:space="8" w:color="C8CCD0"/></w:pBdr><w:ind w:left="360" w:right="360"/></w:pPr><w:rPr><w:color w:val="55595F"/></w:rPr></w:style>)"
    R"(<w:style w:type="character" w:styleId="Hyperlink"><w:name w:val="Hyperlink"/><w:rPr><w:color w:val="0563C1"/><w:u w:val="single"/></w:rPr></w:style>)"
    R"(<w:style w:type="table" w:styleId="TableGrid"><w:name w:val="Table Grid"/><w:tblPr><w:tblBorders><w:top w:val="single" w:sz="4" w:space="0" w:color="A0A0A0"/><w:left w:val="single" w:sz="4" w:space="0" w:color="A0A0A0"/><w:bottom w:val="single" w:sz="4" w:space="0" w:color="A0A0A0"/><w:right w:val="single" w:sz="4" w:space="0" w:color="A0A0A0"/><w:insideH w:val="single" w:sz="4" w:space="0" w:color="A0A0A0"/><w:insideV w:val="single" w:sz="4" w:space="0" w:color="A0A0A0"/></w:tblBorders><w:tblCellMar><w:left w:w="108" w:type="dxa"/><w:right w:w="108" w:type="dxa"/></w:tblCellMar></w:tblPr></w:style>)"
    R"(<w:style w:type="paragraph" w:customStyle="1" w:styleId="TableHeading"><w:name w:val="Table Heading"/><w:basedOn w:val="Normal"/><w:pPr><w:spacing w:before="40" w:after="40"/></w:pPr><w:rPr><w:b/><w:bCs/></w:rPr></w:style>)"
    R"(<w:style w:type="paragraph" w:customStyle="1" w:styleId="TableContents"><w:name w:val="Table Contents"/><w:basedOn w:val="Normal"/><w:pPr><w:spacing w:before="40" w:after="40"/></w:pPr></w:style>)"
    R"(<w:style w:type="paragraph" w:styleId="TOCHeading"><w:name w:val="TOC Heading"/><w:basedOn w:val="Normal"/><w:next w:val="Normal"/><w:qFormat/><w:pPr><w:keepNext/><w:spacing w:before="240" w:after="120"/></w:pPr><w:rPr><w:b/><w:sz w:val="32"/></w:rPr></w:style>)"
    R"(<w:style w:type="paragraph" w:styleId="TOC1"><w:name w:val="toc 1"/><w:basedOn w:val="Normal"/><w:next w:val="Normal"/><w:pPr><w:spacing w:after="60"/></w:pPr></w:style>)"
    R"(<w:style w:type="paragraph" w:styleId="TOC2"><w:name w:val="toc 2"/><w:basedOn w:val="Normal"/><w:next w:val="Normal"/><w:pPr><w:spacing w:after="60"/><w:ind w:left="220"/></w:pPr></w:style>)"
    R"(<w:style w:type="paragraph" w:styleId="TOC3"><w:name w:val="toc 3"/><w:basedOn w:val="Normal"/><w:next w:val="Normal"/><w:pPr><w:spacing w:after="60"/><w:ind w:left="440"/></w:pPr></w:style>)"
    R"(<w:style w:type="paragraph" w:styleId="TOC4"><w:name w:val="toc 4"/><w:basedOn w:val="Normal"/><w:next w:val="Normal"/><w:pPr><w:spacing w:after="60"/><w:ind w:left="660"/></w:pPr></w:style>)"
    R"(<w:style w:type="paragraph" w:styleId="TOC5"><w:name w:val="toc 5"/><w:basedOn w:val="Normal"/><w:next w:val="Normal"/><w:pPr><w:spacing w:after="60"/><w:ind w:left="880"/></w:pPr></w:style>)"
    R"(<w:style w:type="paragraph" w:styleId="TOC6"><w:name w:val="toc 6"/><w:basedOn w:val="Normal"/><w:next w:val="Normal"/><w:pPr><w:spacing w:after="60"/><w:ind w:left="1100"/></w:pPr></w:style>)"
    "</w:styles>";

// Writes four parts: content types, the package and document relationships, a body holding only
// section properties, and styles. Every part gets its content type either from an Override or, for
// .rels, from the Default.
void write_word(Package& package) {
  put(package, "[Content_Types].xml", R"(
<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"><Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/><Default Extension="xml" ContentType="application/xml"/><Override PartName="/word/document.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/><Override PartName="/word/styles.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml"/></Types>)");
  put_package_rels(package, "word/document.xml");
  // Targets resolve against word/, the folder of the part these relationships belong to, so
  // styles.xml names word/styles.xml.
  put(package, "word/_rels/document.xml.rels", R"(
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/></Relationships>)");
  // A4 with 2.54 cm margins; the section properties stay the body's last child.
  put(package, "word/document.xml", R"(
<w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><w:body><w:sectPr><w:pgSz w:w="11906" w:h="16838"/><w:pgMar w:top="1440" w:right="1440" w:bottom="1440" w:left="1440" w:header="720" w:footer="720" w:gutter="0"/></w:sectPr></w:body></w:document>)");
  std::string styles = R"(<w:styles xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"><w:docDefaults><w:rPrDefault><w:rPr><w:rFonts w:ascii="Calibri" w:hAnsi="Calibri" w:eastAsia="Microsoft YaHei" w:cs="Calibri"/><w:sz w:val="22"/><w:szCs w:val="22"/><w:lang w:val="en-US" w:eastAsia="zh-CN"/></w:rPr></w:rPrDefault><w:pPrDefault><w:pPr><w:spacing w:after="120" w:line="276" w:lineRule="auto"/></w:pPr></w:pPrDefault></w:docDefaults><w:style w:type="paragraph" w:default="1" w:styleId="Normal"><w:name w:val="Normal"/><w:qFormat/></w:style>)";
  // Heading styles, so that a writer who goes on in a word processor finds them.
  static constexpr int kHeadingSizes[] = {32, 28, 26, 24, 22, 22};
  // w:sz is in half-points, so the sizes run from 32 (16 pt) at level 1 to 22 (11 pt) at levels 5
  // and 6. outlineLvl is zero-based. Example: level 3 builds styleId Heading3, named heading 3,
  // with outlineLvl 2 and size 26.
  for (int level = 1; level <= 6; ++level) {
    const std::string n = std::to_string(level);
    styles += R"(<w:style w:type="paragraph" w:styleId="Heading)" + n + R"("><w:name w:val="heading )" + n +
              R"("/><w:basedOn w:val="Normal"/><w:next w:val="Normal"/><w:qFormat/><w:pPr><w:keepNext/><w:spacing w:before="240" w:after="120"/><w:outlineLvl w:val=")" +
              std::to_string(level - 1) + R"("/></w:pPr><w:rPr><w:b/><w:sz w:val=")" +
              std::to_string(kHeadingSizes[level - 1]) + R"("/></w:rPr></w:style>)";
  }
  // Appended last because kWordStyles ends with the closing </w:styles>; anything added after it
  // would fall outside the root.
  styles += kWordStyles;
  put(package, "word/styles.xml", styles.c_str());
}

// ---------------------------------------------------------------- Excel
void write_workbook(Package& package) {
  // Five parts for a one-sheet workbook. The workbook names sheet1 through rId1, and its
  // relationships link styles.xml as rId2; each r:id must match an Id in
  // xl/_rels/workbook.xml.rels.
  put(package, "[Content_Types].xml", R"(
<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"><Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/><Default Extension="xml" ContentType="application/xml"/><Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/><Override PartName="/xl/styles.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml"/><Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/></Types>)");
  put_package_rels(package, "xl/workbook.xml");
  put(package, "xl/_rels/workbook.xml.rels", R"(
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/><Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/></Relationships>)");
  put(package, "xl/workbook.xml", R"(
<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><bookViews><workbookView/></bookViews><sheets><sheet name="Sheet1" sheetId="1" r:id="rId1"/></sheets></workbook>)");
  // An empty sheetData makes a sheet with no cells.
  put(package, "xl/worksheets/sheet1.xml", R"(
<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheetData/></worksheet>)");
  // Each count attribute equals the number of children it heads: one font, two fills, one border
  // and one format in each format list. The cell format points at the cell style format through
  // xfId 0, which the Normal style also uses.
  put(package, "xl/styles.xml", R"(
<styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><fonts count="1"><font><sz val="11"/><name val="Calibri"/><family val="2"/></font></fonts><fills count="2"><fill><patternFill patternType="none"/></fill><fill><patternFill patternType="gray125"/></fill></fills><borders count="1"><border><left/><right/><top/><bottom/><diagonal/></border></borders><cellStyleXfs count="1"><xf numFmtId="0" fontId="0" fillId="0" borderId="0"/></cellStyleXfs><cellXfs count="1"><xf numFmtId="0" fontId="0" fillId="0" borderId="0" xfId="0"/></cellXfs><cellStyles count="1"><cellStyle name="Normal" xfId="0" builtinId="0"/></cellStyles></styleSheet>)");
}

// ---------------------------------------------------------------- PowerPoint
constexpr const char* kPresentationNamespaces =
    R"(xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships" xmlns:p="http://schemas.openxmlformats.org/presentationml/2006/main")";

// Replaces every %NS%, searching again from the start after each insertion. The inserted
// namespaces hold no %NS%, so the loop ends.
std::string with_namespaces(const char* text) {
  std::string body = text;
  for (auto at = body.find("%NS%"); at != std::string::npos; at = body.find("%NS%"))
    body.replace(at, 4, kPresentationNamespaces);
  return body;
}

void put_slides_part(Package& package, const std::string& part, const char* body) {
  put(package, part, with_namespaces(body).c_str());
}

// The group properties that each shape tree here starts with, with all offsets and extents zero.
// It takes id 1, so the placeholders use ids from 2.
constexpr const char* kEmptyGroup =
    R"(<p:nvGrpSpPr><p:cNvPr id="1" name=""/><p:cNvGrpSpPr/><p:nvPr/></p:nvGrpSpPr><p:grpSpPr><a:xfrm><a:off x="0" y="0"/><a:ext cx="0" cy="0"/><a:chOff x="0" y="0"/><a:chExt cx="0" cy="0"/></a:xfrm></p:grpSpPr>)";

// Builds one placeholder shape: its type, an idx attribute only when index is non-empty, position
// and size in EMUs, text anchoring and a list style (an empty one by default), with one empty
// paragraph as its text. Example: the master title starts at x 457200 and is 8229600 wide, so it
// ends at 8686800, leaving 457200 on both sides of the 9144000-wide slide.
std::string placeholder(int id, const char* name, const char* type, const char* index, long x, long y, long cx,
                        long cy, const char* anchor, const char* list_style = "<a:lstStyle/>") {
  return std::string(R"(<p:sp><p:nvSpPr><p:cNvPr id=")") + std::to_string(id) + R"(" name=")" + name +
         R"("/><p:cNvSpPr><a:spLocks noGrp="1"/></p:cNvSpPr><p:nvPr><p:ph type=")" + type + "\"" +
         (index[0] ? std::string(" idx=\"") + index + "\"" : std::string()) + R"(/></p:nvPr></p:nvSpPr><p:spPr><a:xfrm><a:off x=")" +
         std::to_string(x) + R"(" y=")" + std::to_string(y) + R"("/><a:ext cx=")" + std::to_string(cx) + R"(" cy=")" +
         std::to_string(cy) + R"("/></a:xfrm></p:spPr><p:txBody><a:bodyPr anchor=")" + anchor +
         "\"/>" + list_style + R"(<a:p><a:endParaRPr lang="en-US"/></a:p></p:txBody></p:sp>)";
}

// Writes a presentation with no slides: the presentation, a master, two layouts, a theme and three
// properties parts, each listed in [Content_Types].xml. The r:ids form a chain that must stay
// consistent. Presentation rId1 is the master, the master's rId1 and rId2 are the two layouts, and
// each layout's rId1 leads back to the master.
void write_slides(Package& package) {
  put(package, "[Content_Types].xml", R"(
<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"><Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/><Default Extension="xml" ContentType="application/xml"/><Override PartName="/ppt/presentation.xml" ContentType="application/vnd.openxmlformats-officedocument.presentationml.presentation.main+xml"/><Override PartName="/ppt/slideMasters/slideMaster1.xml" ContentType="application/vnd.openxmlformats-officedocument.presentationml.slideMaster+xml"/><Override PartName="/ppt/slideLayouts/slideLayout1.xml" ContentType="application/vnd.openxmlformats-officedocument.presentationml.slideLayout+xml"/><Override PartName="/ppt/slideLayouts/slideLayout2.xml" ContentType="application/vnd.openxmlformats-officedocument.presentationml.slideLayout+xml"/><Override PartName="/ppt/theme/theme1.xml" ContentType="application/vnd.openxmlformats-officedocument.theme+xml"/><Override PartName="/ppt/presProps.xml" ContentType="application/vnd.openxmlformats-officedocument.presentationml.presProps+xml"/><Override PartName="/ppt/viewProps.xml" ContentType="application/vnd.openxmlformats-officedocument.presentationml.viewProps+xml"/><Override PartName="/ppt/tableStyles.xml" ContentType="application/vnd.openxmlformats-officedocument.presentationml.tableStyles+xml"/></Types>)");
  put_package_rels(package, "ppt/presentation.xml");
  put(package, "ppt/_rels/presentation.xml.rels", R"(
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/slideMaster" Target="slideMasters/slideMaster1.xml"/><Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/theme" Target="theme/theme1.xml"/><Relationship Id="rId3" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/presProps" Target="presProps.xml"/><Relationship Id="rId4" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/viewProps" Target="viewProps.xml"/><Relationship Id="rId5" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/tableStyles" Target="tableStyles.xml"/></Relationships>)");
  // 4:3 (25.4 × 19.05 cm): the export places its shapes for this size.
  put_slides_part(package, "ppt/presentation.xml", R"(
<p:presentation %NS% saveSubsetFonts="1"><p:sldMasterIdLst><p:sldMasterId id="2147483648" r:id="rId1"/></p:sldMasterIdLst><p:sldSz cx="9144000" cy="6858000" type="screen4x3"/><p:notesSz cx="6858000" cy="9144000"/></p:presentation>)");
  // An empty properties part; presentation.xml.rels links it as rId3, so it must exist.
  put_slides_part(package, "ppt/presProps.xml", R"(<p:presentationPr %NS%/>)");
  put_slides_part(package, "ppt/viewProps.xml",
                  R"(<p:viewPr %NS%><p:normalViewPr><p:restoredLeft sz="15620"/><p:restoredTop sz="94660"/></p:normalViewPr><p:gridSpacing cx="72008" cy="72008"/></p:viewPr>)");
  // Holds no table styles, only a default style id. It declares its own a: namespace, so it needs
  // no %NS%.
  put(package, "ppt/tableStyles.xml",
      R"(<a:tblStyleLst xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main" def="{5C22544A-7EE6-4342-B048-85BDC9FD1C3A}"/>)");

  // The title and body placeholders share x and width. The body starts at y 1600200, below the
  // title's end at 274638 + 1143000 = 1417638.
  const std::string master_shapes = placeholder(2, "Title Placeholder 1", "title", "", 457200, 274638, 8229600, 1143000, "ctr") +
                                    placeholder(3, "Text Placeholder 2", "body", "1", 457200, 1600200, 8229600, 4525963, "t");
  // clrMap maps the theme's colours, and the master lists both layouts under rId1 and rId2 of its
  // relationships. Text sizes are in hundredths of a point: bold 3200 (32 pt) for titles, 2000
  // with a bullet for body text, 1800 for other text.
  const std::string master = std::string(R"(<p:sldMaster %NS%><p:cSld><p:bg><p:bgRef idx="1001"><a:schemeClr val="bg1"/></p:bgRef></p:bg><p:spTree>)") +
                             kEmptyGroup + master_shapes +
                             R"(</p:spTree></p:cSld><p:clrMap bg1="lt1" tx1="dk1" bg2="lt2" tx2="dk2" accent1="accent1" accent2="accent2" accent3="accent3" accent4="accent4" accent5="accent5" accent6="accent6" hlink="hlink" folHlink="folHlink"/><p:sldLayoutIdLst><p:sldLayoutId id="2147483649" r:id="rId1"/><p:sldLayoutId id="2147483650" r:id="rId2"/></p:sldLayoutIdLst><p:txStyles><p:titleStyle><a:lvl1pPr algn="l"><a:defRPr sz="3200" b="1"><a:solidFill><a:schemeClr val="tx1"/></a:solidFill><a:latin typeface="+mj-lt"/><a:ea typeface="+mj-ea"/><a:cs typeface="+mj-cs"/></a:defRPr></a:lvl1pPr></p:titleStyle><p:bodyStyle><a:lvl1pPr marL="342900" indent="-342900"><a:buChar char="&#8226;"/><a:defRPr sz="2000"><a:solidFill><a:schemeClr val="tx1"/></a:solidFill><a:latin typeface="+mn-lt"/><a:ea typeface="+mn-ea"/><a:cs typeface="+mn-cs"/></a:defRPr></a:lvl1pPr></p:bodyStyle><p:otherStyle><a:lvl1pPr><a:defRPr sz="1800"><a:solidFill><a:schemeClr val="tx1"/></a:solidFill><a:latin typeface="+mn-lt"/><a:ea typeface="+mn-ea"/><a:cs typeface="+mn-cs"/></a:defRPr></a:lvl1pPr></p:otherStyle></p:txStyles></p:sldMaster>)";
  put_slides_part(package, "ppt/slideMasters/slideMaster1.xml", master.c_str());
  // rId3 links the master to the theme, against which its colour map and typefaces such as +mj-lt
  // resolve; the targets are relative to ppt/slideMasters/.
  put(package, "ppt/slideMasters/_rels/slideMaster1.xml.rels", R"(
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/slideLayout" Target="../slideLayouts/slideLayout1.xml"/><Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/slideLayout" Target="../slideLayouts/slideLayout2.xml"/><Relationship Id="rId3" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/theme" Target="../theme/theme1.xml"/></Relationships>)");

  // Title slide: a centred title in the upper middle; subtitles are shapes of their own.
  const std::string title_layout = std::string(R"(<p:sldLayout %NS% type="title" preserve="1"><p:cSld name="Title Slide"><p:spTree>)") +
                                   kEmptyGroup + placeholder(2, "Title 1", "ctrTitle", "", 685800, 2130425, 7772400, 1470025, "ctr",
                                               R"(<a:lstStyle><a:lvl1pPr algn="ctr"><a:defRPr sz="4000"/></a:lvl1pPr></a:lstStyle>)") +
                                   R"(</p:spTree></p:cSld><p:clrMapOvr><a:masterClrMapping/></p:clrMapOvr></p:sldLayout>)";
  // Only a title placeholder, placed and sized like the master's title but 914400 high instead of
  // 1143000.
  const std::string title_only_layout = std::string(R"(<p:sldLayout %NS% type="titleOnly" preserve="1"><p:cSld name="Title Only"><p:spTree>)") +
                                        kEmptyGroup + placeholder(2, "Title 1", "title", "", 457200, 274638, 8229600, 914400, "ctr") +
                                        R"(</p:spTree></p:cSld><p:clrMapOvr><a:masterClrMapping/></p:clrMapOvr></p:sldLayout>)";
  // The numbers 1 and 2 must match the master's rId1 and rId2 targets and the content-type
  // overrides.
  put_slides_part(package, "ppt/slideLayouts/slideLayout1.xml", title_layout.c_str());
  put_slides_part(package, "ppt/slideLayouts/slideLayout2.xml", title_only_layout.c_str());
  // Both layouts get the same relationship part, which leads back to the master.
  for (const char* layout : {"ppt/slideLayouts/_rels/slideLayout1.xml.rels", "ppt/slideLayouts/_rels/slideLayout2.xml.rels"})
    put(package, layout, R"(
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/slideMaster" Target="../slideMasters/slideMaster1.xml"/></Relationships>)");

  // Supplies the dk1 and lt1 colours that the master's clrMap uses for tx1 and bg1, and the major
  // and minor fonts behind the +mj and +mn typefaces. Each format list carries three entries.
  put(package, "ppt/theme/theme1.xml", R"(
<a:theme xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main" name="Office Theme"><a:themeElements><a:clrScheme name="Office"><a:dk1><a:srgbClr val="000000"/></a:dk1><a:lt1><a:srgbClr val="FFFFFF"/></a:lt1><a:dk2><a:srgbClr val="44546A"/></a:dk2><a:lt2><a:srgbClr val="E7E6E6"/></a:lt2><a:accent1><a:srgbClr val="4472C4"/></a:accent1><a:accent2><a:srgbClr val="ED7D31"/></a:accent2><a:accent3><a:srgbClr val="A5A5A5"/></a:accent3><a:accent4><a:srgbClr val="FFC000"/></a:accent4><a:accent5><a:srgbClr val="5B9BD5"/></a:accent5><a:accent6><a:srgbClr val="70AD47"/></a:accent6><a:hlink><a:srgbClr val="0563C1"/></a:hlink><a:folHlink><a:srgbClr val="954F72"/></a:folHlink></a:clrScheme><a:fontScheme name="Office"><a:majorFont><a:latin typeface="Calibri"/><a:ea typeface="Microsoft YaHei"/><a:cs typeface=""/></a:majorFont><a:minorFont><a:latin typeface="Calibri"/><a:ea typeface="Microsoft YaHei"/><a:cs typeface=""/></a:minorFont></a:fontScheme><a:fmtScheme name="Office"><a:fillStyleLst><a:solidFill><a:schemeClr val="phClr"/></a:solidFill><a:solidFill><a:schemeClr val="phClr"/></a:solidFill><a:solidFill><a:schemeClr val="phClr"/></a:solidFill></a:fillStyleLst><a:lnStyleLst><a:ln w="6350"><a:solidFill><a:schemeClr val="phClr"/></a:solidFill></a:ln><a:ln w="12700"><a:solidFill><a:schemeClr val="phClr"/></a:solidFill></a:ln><a:ln w="19050"><a:solidFill><a:schemeClr val="phClr"/></a:solidFill></a:ln></a:lnStyleLst><a:effectStyleLst><a:effectStyle><a:effectLst/></a:effectStyle><a:effectStyle><a:effectLst/></a:effectStyle><a:effectStyle><a:effectLst/></a:effectStyle></a:effectStyleLst><a:bgFillStyleLst><a:solidFill><a:schemeClr val="phClr"/></a:solidFill><a:solidFill><a:schemeClr val="phClr"/></a:solidFill><a:solidFill><a:schemeClr val="phClr"/></a:solidFill></a:bgFillStyleLst></a:fmtScheme></a:themeElements></a:theme>)");
}

}  // namespace

// A kind that matches none of the three cases falls out of the switch and writes nothing.
void write_blank_document(Package& package, Kind kind) {
  switch (kind) {
    case Kind::word: return write_word(package);
    case Kind::workbook: return write_workbook(package);
    case Kind::slides: return write_slides(package);
  }
}

}  // namespace officecli
