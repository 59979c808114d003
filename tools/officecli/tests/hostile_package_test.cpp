// Packages made to hurt their reader: names that are not one part each,
// elements nested past any document, NUL characters spelled as references,
// a small workbook that names one long text many times, and another
// producer's comments and processing instructions that an add must keep.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <string>

#include "blank_documents.hpp"
#include "command_line.hpp"
#include "document_kind.hpp"
#include "package.hpp"
#include "slides_reader.hpp"
#include "slides_writer.hpp"
#include "support/temp_folder.hpp"
#include "tool_error.hpp"
#include "word_reader.hpp"
#include "word_writer.hpp"
#include "workbook_reader.hpp"

namespace officecli {
namespace {

using inkpress::testing::TempFolder;
using inkpress::testing::read_bytes;

// kWordStart and kWordEnd bracket a body's contents, so word_with_body can place any markup inside
// a complete main part.
constexpr const char* kWordStart =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?><w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"><w:body>)";
constexpr const char* kWordEnd = R"(<w:sectPr><w:pgSz w:w="11906" w:h="16838"/></w:sectPr></w:body></w:document>)";

// Creates a package at folder/name, fills it with the blank document for the kind that kind_of
// reads from the path, and saves it. It returns the path so callers can reopen the file and
// overwrite its parts.
std::string blank(const TempFolder& folder, const std::string& name) {
  const std::string path = folder / name;
  Package package = Package::empty(path);
  write_blank_document(package, kind_of(path));
  package.save();
  return path;
}

void replace_parts(const std::string& path, const std::vector<std::pair<std::string, std::string>>& parts) {
  Package package = Package::open(path);
  for (const auto& [part, bytes] : parts) package.write(part, bytes);
  package.save();
}

// Always writes foreign.docx, so two calls in one folder share one path.
std::string word_with_body(const TempFolder& folder, const std::string& body) {
  const std::string path = blank(folder, "foreign.docx");
  replace_parts(path, {{"word/document.xml", kWordStart + body + kWordEnd}});
  return path;
}

// The add gives the deck a slide first. Its part ppt/slides/slide1.xml is then overwritten, so the
// shape tree holds only `tree`.
std::string slides_with_tree(const TempFolder& folder, const std::string& tree) {
  const std::string path = blank(folder, "deck.pptx");
  {
    Package package = Package::open(path);
    Request slide;
    slide.type = "slide";
    slide.props = {{"layout", "title"}, {"title", "first"}};
    add_to_slides(package, "/", slide);
    package.save();
  }
  replace_parts(path, {{"ppt/slides/slide1.xml",
                        R"(<p:sld xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main" xmlns:p="http://schemas.openxmlformats.org/presentationml/2006/main"><p:cSld><p:spTree>)" +
                            tree + "</p:spTree></p:cSld></p:sld>"}});
  return path;
}

// A workbook whose first sheet holds `cells` (the inside of its sheetData)
// and whose shared strings are `strings` (the inside of its sst).
std::string workbook_with(const TempFolder& folder, const std::string& cells, const std::string& strings) {
  const std::string path = blank(folder, "book.xlsx");
  // Inserts a shared-strings relationship just before the last closing tag. The Id rId9 must not
  // clash with any Id the blank workbook already uses.
  std::string relationships = Package::open(path).read("xl/_rels/workbook.xml.rels");
  relationships.insert(relationships.rfind("</Relationships>"),
                       R"(<Relationship Id="rId9" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="sharedStrings.xml"/>)");
  replace_parts(path, {{"xl/_rels/workbook.xml.rels", relationships},
                       {"xl/sharedStrings.xml", R"(<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)" +
                                                    strings + "</sst>"},
                       {"xl/worksheets/sheet1.xml",
                        R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>)" + cells +
                            "</sheetData></worksheet>"}});
  return path;
}

// Builds depth copies of open, then inside, then depth copies of close: nested("<a>", "</a>", 2,
// "x") gives "<a><a>x</a></a>". The reserve sizes the buffer once; for a million runs that is (5 +
// 6) × 1,000,000 bytes plus the inside.
std::string nested(const std::string& open, const std::string& close, int depth, const std::string& inside) {
  std::string out;
  out.reserve((open.size() + close.size()) * depth + inside.size());
  for (int n = 0; n < depth; ++n) out += open;
  out += inside;
  for (int n = 0; n < depth; ++n) out += close;
  return out;
}

// The message of the ToolError `run` throws; empty when it throws none.
template <class Run>
std::string failure_of(Run run) {
  // Only ToolError is caught. Any other exception escapes and fails the test, so a crash is never
  // counted as a refusal.
  try {
    run();
  } catch (const ToolError& error) {
    return error.what();
  }
  // An empty message on success makes the callers' find checks fail and print that empty message.
  return {};
}

// Opens the package, appends a paragraph under /body and saves. The tests use this to make the
// writer rewrite word/document.xml from what it parsed.
void add_paragraph(const std::string& path, const std::string& text) {
  Package package = Package::open(path);
  Request request;
  request.type = "paragraph";
  request.props = {{"text", text}};
  add_to_word(package, "/body", request);
  package.save();
}

TEST(HostilePackage, RefusesPartNamesThatAreNotOnePartEach) {
  // A part is added under a stand-in name, then its name is overwritten in
  // both of its headers: no zip writer would store these names.
  struct Case {
    const char* what;
    std::string stand_in;
    std::string name;
  };
  const Case cases[] = {
      {"the main part twice", "word/document.xmQ", "word/document.xml"},
      {"the main part again in capitals", "WORD/DOCUMENT.XMQ", "WORD/DOCUMENT.XML"},
      {"a name cut short by a NUL byte", "word/document.xmlQjunk", std::string("word/document.xml\0junk", 22)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder folder;
    const std::string path = blank(folder, "twice.docx");
    replace_parts(path, {{c.stand_in, std::string(kWordStart) + "<w:p><w:r><w:t>hidden</w:t></w:r></w:p>" + kWordEnd}});
    std::string bytes = read_bytes(path);
    int renamed = 0;
    // Each search resumes one byte past the last match, and renamed counts the matches. Exactly
    // two matches means the name was found in its two headers and nowhere else, such as inside
    // compressed data.
    for (auto at = bytes.find(c.stand_in); at != std::string::npos; at = bytes.find(c.stand_in, at + 1), ++renamed)
      bytes.replace(at, c.name.size(), c.name);
    ASSERT_EQ(renamed, 2);
    // Truncates the package and writes the patched bytes over it.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;

    // Package::open itself must refuse. The equality check after it shows the refusal leaves the
    // file untouched.
    const std::string message = failure_of([&] { Package::open(path); });
    EXPECT_NE(message.find("is damaged"), std::string::npos) << message;
    EXPECT_EQ(read_bytes(path), bytes);
  }
}

TEST(HostilePackage, RefusesElementsNestedPastAnyDocument) {
  struct Case {
    const char* what;
    std::function<std::string(const TempFolder&)> make;
    std::function<void(const std::string&)> read;
  };
  // Each case pairs a builder with a reader. In the last case the reading is an add, so the
  // writing path must refuse the depth too.
  const auto view_word = [](const std::string& path) { describe_word(Package::open(path)); };
  const auto view_slides = [](const std::string& path) { describe_slides(Package::open(path), 2); };
  const auto view_sheet = [](const std::string& path) { describe_workbook(Package::open(path), std::nullopt); };
  const Case cases[] = {
      {"custom XML blocks", [](const TempFolder& f) { return word_with_body(f, nested("<w:customXml>", "</w:customXml>", 20'000, "<w:p/>")); }, view_word},
      {"runs in a paragraph",
       [](const TempFolder& f) { return word_with_body(f, "<w:p>" + nested("<w:r>", "</w:r>", 1'000'000, "<w:t>x</w:t>") + "</w:p>"); },
       view_word},
      {"groups of shapes", [](const TempFolder& f) { return slides_with_tree(f, nested("<p:grpSp>", "</p:grpSp>", 100'000, "")); }, view_slides},
      {"a cell's inline string",
       [](const TempFolder& f) {
         return workbook_with(f, R"(<row r="1"><c r="A1" t="inlineStr"><is>)" + nested("<r>", "</r>", 50'000, "") + "</is></c></row>", "");
       },
       view_sheet},
      {"the main part, on an add", [](const TempFolder& f) { return word_with_body(f, nested("<w:sdt><w:sdtContent>", "</w:sdtContent></w:sdt>", 5'000, "")); },
       [](const std::string& path) { add_paragraph(path, "more"); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder folder;
    const std::string path = c.make(folder);
    // The before-and-after comparison checks that no failed read or add wrote to the file.
    const std::string before = read_bytes(path);
    const std::string message = failure_of([&] { c.read(path); });
    EXPECT_NE(message.find("document too deeply nested"), std::string::npos) << message;
    EXPECT_EQ(read_bytes(path), before);
  }
}

TEST(HostilePackage, ReadsNestingAsDeepAsDocumentsGo) {
  TempFolder folder;
  // Two hundred wrappers must still read. The paragraph's text is reported as the first element,
  // so the customXml levels add no elements of their own.
  const std::string path = word_with_body(folder, nested("<w:customXml>", "</w:customXml>", 200, "<w:p><w:r><w:t>deep</w:t></w:r></w:p>"));
  EXPECT_EQ(describe_word(Package::open(path))["elements"][0]["text"], "deep");
}

TEST(HostilePackage, DropsNulReferencesAndKeepsTheTextAfterThem) {
  TempFolder folder;
  // The NUL is spelled three ways: decimal, hexadecimal and with a leading zero. Each must vanish
  // with the text after it kept. "&amp;#0;" must decode to the literal text "&#0;", and "&#48;"
  // decodes to "0" as any character reference does.
  const std::string body = R"(<w:p><w:r><w:t>before&#0;after</w:t></w:r></w:p><w:p><w:r><w:t>one&#x000;two&#00;three</w:t></w:r></w:p>)"
                           R"(<w:p><w:r><w:t>&amp;#0; stays as written, as does &#48;</w:t></w:r></w:p>)";
  const std::string path = word_with_body(folder, body);
  // The checks live in a lambda so the same ones run before and after the add. ASSERT_EQ inside it
  // returns only from the lambda.
  const auto expected = [](const nlohmann::ordered_json& elements) {
    ASSERT_EQ(elements.size(), 3u);
    EXPECT_EQ(elements[0]["text"], "beforeafter");
    EXPECT_EQ(elements[1]["text"], "onetwothree");
    EXPECT_EQ(elements[2]["text"], "&#0; stays as written, as does 0");
  };
  expected(describe_word(Package::open(path))["elements"]);

  // An add writes the part again from what it parsed.
  add_paragraph(path, "added");
  const auto after_add = describe_word(Package::open(path))["elements"];
  ASSERT_EQ(after_add.size(), 4u);
  // Copies the first three elements into a new array so the old expectations apply to them.
  expected(nlohmann::ordered_json(after_add.begin(), after_add.begin() + 3));
  EXPECT_EQ(after_add[3]["text"], "added");

  // The shared string at index 0 carries the NUL reference. The cell names it by that index, and
  // the NUL must be dropped there too.
  const std::string book = workbook_with(folder, R"(<row r="1"><c r="A1" t="s"><v>0</v></c></row>)", "<si><t>cell&#0;text</t></si>");
  EXPECT_EQ(describe_workbook(Package::open(book), std::nullopt)["blocks"][0]["rows"][0][0], "celltext");
}

TEST(HostilePackage, BoundsTheTextADescriptionMakesNotTheCellsAlone) {
  // One shared string of 8 MB named by ten cells: a few kilobytes packed,
  // 80 MB of text once every cell holds its copy.
  TempFolder folder;
  std::string cells = R"(<row r="1">)";
  // Columns 'A' through 'J' give ten cells, A1 to J1, each naming shared string 0. With 8 << 20 =
  // 8,388,608 bytes each, that is about 80 MB of text.
  for (char column = 'A'; column <= 'J'; ++column) cells += std::string(R"(<c r=")") + column + R"(1" t="s"><v>0</v></c>)";
  cells += "</row>";
  const std::string path = workbook_with(folder, cells, "<si><t>" + std::string(8 << 20, 'x') + "</t></si>");
  // A packed size under 200,000 bytes shows the refusal comes from the expanded text, not from the
  // size of the package.
  ASSERT_LT(std::filesystem::file_size(path), 200'000u);
  const std::string message = failure_of([&] { describe_workbook(Package::open(path), std::nullopt); });
  EXPECT_NE(message.find("more text than can be read"), std::string::npos) << message;

  // The same string named by two cells is 16 MB, and is read.
  const std::string smaller = workbook_with(folder, R"(<row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" t="s"><v>0</v></c></row>)",
                                            "<si><t>" + std::string(8 << 20, 'x') + "</t></si>");
  // At 16 MB both cells come back, so the limit lies between 16 MB and 80 MB of described text.
  EXPECT_EQ(describe_workbook(Package::open(smaller), std::nullopt)["blocks"][0]["rows"][0].size(), 2u);
}

TEST(HostilePackage, AnAddKeepsAnotherProducersCommentsAndInstructions) {
  TempFolder folder;
  // A comment sits before the paragraph and a processing instruction after it. The add must keep
  // both exactly as written.
  const std::string path = word_with_body(
      folder, R"(<!-- reviewed by the legal team --><w:p><w:r><w:t>kept</w:t></w:r></w:p><?producer-mark version="7"?>)");
  add_paragraph(path, "added");
  const std::string part = Package::open(path).read("word/document.xml");
  EXPECT_NE(part.find("<!-- reviewed by the legal team -->"), std::string::npos) << part;
  EXPECT_NE(part.find(R"(<?producer-mark version="7"?>)"), std::string::npos) << part;
  const auto elements = describe_word(Package::open(path))["elements"];
  // Two elements means neither the comment nor the instruction is reported as an element.
  ASSERT_EQ(elements.size(), 2u);
  EXPECT_EQ(elements[1]["text"], "added");
}

}  // namespace
}  // namespace officecli
