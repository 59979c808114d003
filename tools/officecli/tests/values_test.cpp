// The small value rules of officecli: texts as the program escapes them, CSV
// and table data, numbers and dates in cells, units, part names.

#include <gtest/gtest.h>

#include "cell_dates.hpp"
#include "cell_values.hpp"
#include "delimited_text.hpp"
#include "measures.hpp"
#include "opc.hpp"
#include "text_values.hpp"
#include "tool_error.hpp"

namespace officecli {
namespace {

TEST(TextValues, DecodesTheEscapesEachKindOfTextCarries) {
  struct Case {
    std::string raw, line_text;
    std::vector<std::string> shape_paragraphs;
  };
  const Case cases[] = {
      {R"(a\nb)", "a\nb", {"a", "b"}},
      {R"(say \"hi\")", "say \"hi\"", {R"(say \"hi\")"}},
      {R"(C:\temp\x)", R"(C:\temp\x)", {R"(C:\temp\x)"}},
      {R"(a\\b)", R"(a\b)", {R"(a\b)"}},
      {R"(a\\nb)", R"(a\nb)", {R"(a\nb)"}},
      {R"(a\\\"b)", R"(a\"b)", {R"(a\\"b)"}},
      {R"(end\)", R"(end\)", {R"(end\)"}},
      {"", "", {""}},
      {R"(\n)", "\n", {"", ""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.raw);
    EXPECT_EQ(decode_line_text(c.raw), c.line_text);
    EXPECT_EQ(decode_shape_paragraphs(c.raw), c.shape_paragraphs);
  }
}

// Control characters below 0x20 other than tab, newline and carriage return are removed, while
// 0x7F stays. Valid UTF-8 passes through unchanged. Each byte that cannot start or continue a
// valid sequence becomes the same three-byte replacement, so a cut-off two-byte sequence yields
// two of them.
TEST(TextValues, KeepsOnlyWhatXmlCanCarry) {
  EXPECT_EQ(xml_safe_text("tab\there\nline\r"), "tab\there\nline\r");
  EXPECT_EQ(xml_safe_text(std::string("a\x01\x1F\x7F" "b", 5)), "a\x7F" "b");
  EXPECT_EQ(xml_safe_text("caf\xC3\xA9 \xE6\x96\x87 \xF0\x9F\x98\x80"), "caf\xC3\xA9 \xE6\x96\x87 \xF0\x9F\x98\x80");
  EXPECT_EQ(xml_safe_text("bad \xFF byte"), "bad \xEF\xBF\xBD byte");
  EXPECT_EQ(xml_safe_text("cut \xE6\x96"), "cut \xEF\xBF\xBD\xEF\xBF\xBD");
  EXPECT_EQ(xml_safe_text("overlong \xC0\xAF"), "overlong \xEF\xBF\xBD\xEF\xBF\xBD");
  EXPECT_EQ(xml_safe_text("\xEF\xBF\xBE"), "");  // U+FFFE is not a character XML allows
}

// parse_delimited takes the text, the cell separator and the row separator. A carriage return
// before the '\n' ending a row is dropped, but it is kept inside quotes. A final row separator
// adds no row, yet an empty line adds the row {""}. A quote inside an unquoted cell is literal, an
// unterminated quote runs to the end of the text, and empty text gives no rows.
TEST(DelimitedText, ReadsQuotedCellsAsCsvDoes) {
  struct Case {
    std::string text;
    char cell, row;
    Rows rows;
  };
  const Case cases[] = {
      {"a,b\n1,2\n", ',', '\n', {{"a", "b"}, {"1", "2"}}},
      {"a,b\r\n1,2", ',', '\n', {{"a", "b"}, {"1", "2"}}},
      {"\"x,y\",\"say \"\"hi\"\"\"\n", ',', '\n', {{"x,y", "say \"hi\""}}},
      {"\"two\nlines\",z", ',', '\n', {{"two\nlines", "z"}}},
      {"\"two\r\nlines\"\r\n", ',', '\n', {{"two\r\nlines"}}},
      {"a,,c\n\n", ',', '\n', {{"a", "", "c"}, {""}}},
      {"a\"b,c", ',', '\n', {{"a\"b", "c"}}},
      {"", ',', '\n', {}},
      {"H1,H2;1,\"a;b, c\";x", ',', ';', {{"H1", "H2"}, {"1", "a;b, c"}, {"x"}}},
      {"\"unterminated,still one cell", ',', ';', {{"unterminated,still one cell"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(parse_delimited(c.text, c.cell, c.row), c.rows);
  }
}

// Accepted numbers have an optional minus, no leading plus or zeros, and no spaces or commas. They
// need digits on both sides of a point and an exponent that has digits and stays in range. Sixteen
// distinct digits are refused, while a 22-digit one followed by zeros passes.
TEST(CellValues, StoresAsNumbersOnlyWhatASpreadsheetHoldsExactly) {
  for (const char* number : {"0", "42", "-7", "1.5", "1.50", "-0.25", "1e3", "2.5E-4", "123456789012345", "1000000000000000000000"})
    EXPECT_TRUE(is_plain_number(number)) << number;
  for (const char* text : {"", "-", "007", "+5", " 5", "5 ", "1,5", "1.", ".5", "1e", "1e1000", "0x10", "NaN", "inf",
                           "1234567890123456", "12.3.4", "=1+1", "1e5000"})
    EXPECT_FALSE(is_plain_number(text)) << text;
}

// Text that already reads back as written is kept, such as 1.50, 5E-3 or a non-number. Binary
// noise is rounded to 15 significant digits: 0.30000000000000004 shows as 0.3, and
// -2.6666666666666665 as -2.66666666666667.
TEST(CellValues, ShowsStoredNumbersAsWrittenOrRoundedToFifteenDigits) {
  struct Case {
    const char* stored;
    const char* shown;
  };
  for (const Case& c : std::initializer_list<Case>{{"42", "42"}, {"1.50", "1.50"}, {"0.30000000000000004", "0.3"},
                                                   {"1.0000000000000002", "1"}, {"-2.6666666666666665", "-2.66666666666667"},
                                                   {"5E-3", "5E-3"}, {"oops", "oops"}})
    EXPECT_EQ(shown_number(c.stored), c.shown) << c.stored;
}

// Rows and columns are zero-based: column 25 is Z, 26 is AA and 701 is ZZ, and XFD1048576 is the
// largest reference that parses. Lower case, $ anchors, trailing text, row 0 and anything past
// those bounds are refused.
TEST(CellValues, ConvertsReferences) {
  struct Case {
    int row, column;
    const char* reference;
  };
  for (const Case& c : std::initializer_list<Case>{{0, 0, "A1"}, {6, 1, "B7"}, {0, 25, "Z1"}, {0, 26, "AA1"},
                                                   {9, 701, "ZZ10"}, {1048575, 16383, "XFD1048576"}}) {
    EXPECT_EQ(cell_reference(c.row, c.column), c.reference);
    const auto parsed = parse_cell_reference(c.reference);
    ASSERT_TRUE(parsed) << c.reference;
    EXPECT_EQ(parsed->row, c.row);
    EXPECT_EQ(parsed->column, c.column);
  }
  for (const char* bad : {"", "A", "1", "A0", "a1", "XFE1", "A1048577", "A1B", "$A$1"})
    EXPECT_FALSE(parse_cell_reference(bad)) << bad;
}

// Built-in formats 14 and 22 are dates while 0 and 2 are not. Custom ids are judged by their
// format string: escaped dashes and a locale prefix count as dates, but quoted text and a colour
// tag with # do not. Serial 59 is 1900-02-28 and 61 is 1900-03-01. A fraction adds a time, and a
// serial below 1 shows only the time. 43830.99999999 rounds up to the next day, and a negative
// serial stays a plain number.
TEST(CellDates, RecognisesDateFormatsAndTurnsSerialsIntoDates) {
  EXPECT_TRUE(is_date_format(14, ""));
  EXPECT_TRUE(is_date_format(22, ""));
  EXPECT_FALSE(is_date_format(0, ""));
  EXPECT_FALSE(is_date_format(2, ""));
  EXPECT_TRUE(is_date_format(164, "yyyy\\-mm\\-dd"));
  EXPECT_TRUE(is_date_format(165, "[$-409]d-mmm-yy;@"));
  EXPECT_FALSE(is_date_format(166, "0.00\" days\""));
  EXPECT_FALSE(is_date_format(167, "[Red]#,##0"));

  struct Case {
    double serial;
    bool from_1904;
    const char* text;
  };
  for (const Case& c : std::initializer_list<Case>{{1, false, "1900-01-01"},
                                                   {59, false, "1900-02-28"},
                                                   {61, false, "1900-03-01"},
                                                   {45366, false, "2024-03-15"},
                                                   {45366.5, false, "2024-03-15 12:00:00"},
                                                   {0.75, false, "18:00:00"},
                                                   {0, true, "1904-01-01"},
                                                   {43830.99999999, false, "2020-01-01"},
                                                   {-1, false, "-1"}})
    EXPECT_EQ(date_text(c.serial, c.from_1904), c.text) << c.serial;
}

// The stored value is decimal text made by moving the point, not by going through a double:
// "12.5%" stores "0.125". decimals counts the digits after the point as typed, so "100.00%" stores
// "1" with 2. "-0%" stores "0", a space before % is allowed, and too many digits are refused.
TEST(CellValues, ReadsPercentagesWithoutBinaryRounding) {
  const struct {
    const char* text;
    const char* stored;  // nullptr: not a percentage
    int decimals;
  } cases[] = {
      {"12.5%", "0.125", 1}, {"3%", "0.03", 0}, {"150%", "1.5", 0}, {"-0.25%", "-0.0025", 2}, {"33.3 %", "0.333", 1},
      {"0%", "0", 0}, {"-0%", "0", 0}, {"100.00%", "1", 2}, {"%", nullptr, 0}, {"1.%", nullptr, 0}, {"a%", nullptr, 0},
      {"12.5", nullptr, 0}, {"1,5%", nullptr, 0}, {"12345678901234567%", nullptr, 0},
  };
  for (const auto& c : cases) {
    const auto parsed = parse_percentage(c.text);
    if (!c.stored) {
      EXPECT_FALSE(parsed) << c.text;
      continue;
    }
    ASSERT_TRUE(parsed) << c.text;
    EXPECT_EQ(parsed->stored, c.stored) << c.text;
    EXPECT_EQ(parsed->decimals, c.decimals) << c.text;
  }
  EXPECT_EQ(percentage_text(0.125, 1), "12.5%");
  EXPECT_EQ(percentage_text(-0.03, 0), "-3%");
}

TEST(CellDates, ReadsIsoDatesAsSerialsThatReadBack) {
  const std::pair<const char*, std::optional<long>> cases[] = {
      {"1900-03-01", 61}, {"2024-03-01", 45352}, {"2024-02-29", 45351}, {"9999-12-31", 2958465},
      {"2023-02-29", std::nullopt}, {"2024-13-01", std::nullopt}, {"2024-04-31", std::nullopt},
      {"1900-02-28", std::nullopt}, {"2024-3-01", std::nullopt}, {"2024/03/01", std::nullopt}, {"20240301", std::nullopt},
  };
  // Only strict YYYY-MM-DD dates from 1900-03-01 onward give a serial; 1900-02-28 and impossible
  // calendar dates give none. Each accepted serial must read back through date_text as the same
  // text.
  for (const auto& [text, serial] : cases) {
    EXPECT_EQ(date_serial(text), serial) << text;
    if (serial) {
      EXPECT_EQ(date_text(static_cast<double>(*serial), false), text);
    }
  }
}

// The results fix the scales: 2cm is 720000, so 360000 per cm; 1in is 914400; 12pt is 152400, so
// 12700 per point. A bare font size counts as points, and colours are uppercased with no #.
TEST(Measures, ReadsUnitsAndRejectsWhatIsNotAValue) {
  EXPECT_EQ(length_emu("x", "2cm"), 720000);
  EXPECT_EQ(length_emu("x", "3.5cm"), 1260000);
  EXPECT_EQ(length_emu("x", "15mm"), 540000);
  EXPECT_EQ(length_emu("x", "1in"), 914400);
  EXPECT_EQ(length_emu("x", "12pt"), 152400);
  EXPECT_EQ(length_list_emu("margin", "4pt,12pt,4pt,4pt"), (std::vector<std::int64_t>{50800, 152400, 50800, 50800}));
  EXPECT_EQ(font_size_hundredths("size", "14pt"), 1400);
  EXPECT_EQ(font_size_hundredths("size", "10.5"), 1050);
  EXPECT_EQ(percent_thousandths("lineSpacing", "140%"), 140000);
  EXPECT_EQ(hex_colour("color", "1a1A2e"), "1A1A2E");
  EXPECT_TRUE(boolean_value("bold", "true"));
  EXPECT_FALSE(boolean_value("bold", "false"));

  // Returns the ToolError's message, or "no failure" when nothing is thrown, so comparing against
  // that text checks that a refusal happened.
  const auto fails = [](auto call) {
    try {
      call();
    } catch (const ToolError& error) {
      return std::string(error.what());
    }
    return std::string("no failure");
  };
  EXPECT_EQ(fails([] { length_emu("width", "2"); }),
            "property 'width' needs a length such as 2cm, 15mm, 1in or 10pt (at most 142cm), not '2'");
  for (const char* bad : {"", "cm", "-1cm", "2 cm", "2km", "1e9cm", "nancm"})
    EXPECT_NE(fails([&] { length_emu("x", bad); }), "no failure") << bad;
  for (const char* bad : {"#1A1A2E", "1A1A2", "1A1A2EE", "GGGGGG"})
    EXPECT_NE(fails([&] { hex_colour("fill", bad); }), "no failure") << bad;
  EXPECT_NE(fails([] { font_size_hundredths("size", "0pt"); }), "no failure");
  EXPECT_NE(fails([] { percent_thousandths("lineSpacing", "140"); }), "no failure");
  EXPECT_NE(fails([] { boolean_value("bold", "yes"); }), "no failure");
  EXPECT_NE(fails([] { length_list_emu("margin", "4pt,,4pt"); }), "no failure");
}

// Targets resolve against the folder of the source part, and an empty source means the package
// root. A leading slash starts from the root, %20 decodes to a space, "." segments are dropped,
// and ".." steps that would climb above the root stop at it.
TEST(PartNames, ResolveRelationshipTargets) {
  struct Case {
    const char* source;
    const char* target;
    const char* part;
  };
  for (const Case& c : std::initializer_list<Case>{{"word/document.xml", "styles.xml", "word/styles.xml"},
                                                   {"ppt/slides/slide1.xml", "../slideLayouts/slideLayout2.xml", "ppt/slideLayouts/slideLayout2.xml"},
                                                   {"", "word/document.xml", "word/document.xml"},
                                                   {"xl/workbook.xml", "/xl/worksheets/sheet1.xml", "xl/worksheets/sheet1.xml"},
                                                   {"word/document.xml", "media/image%201.png", "word/media/image 1.png"},
                                                   {"word/document.xml", "../../../etc/passwd", "etc/passwd"},
                                                   {"a/b.xml", "./c/./d.xml", "a/c/d.xml"}})
    EXPECT_EQ(resolve_target(c.source, c.target), c.part) << c.target;
}

}  // namespace
}  // namespace officecli
