// Excel export against a fake tool: sheets, the staged CSV files and the
// row-by-row fallback.

#include <gtest/gtest.h>

#include "commands/office/officecli.hpp"
#include "office/fake_officecli.hpp"
#include "platform/file_io.hpp"

namespace inkpress::office {
namespace {
namespace fs = std::filesystem;
using testing::Arguments;
using testing::FakeOfficeCli;
using testing::Progress;
using testing::RecordedEvents;

// Runs the export inside capture_export, which returns both the answer and the log written during
// the call.
testing::CapturedExport export_excel(const FakeOfficeCli& fake, RecordedEvents& events, const std::string& content,
                    const std::string& output) {
  return testing::capture_export([&] { return fake.tool().export_excel(events, content, output); });
}

Arguments add_sheet(const std::string& out, const std::string& name) {
  // The argument list the fake records for adding a sheet with the given name at the root "/" of
  // the staged workbook.
  return {"add", out, "/", "--type", "sheet", "--prop", "name=" + name};
}

// What is left in the workbook's folder besides the workbook.
std::vector<std::string> left_beside(const std::string& workbook) {
  std::vector<std::string> names;
  // Lists the output's folder without the output itself. An empty result shows the staged workbook
  // and every staged CSV were removed.
  for (const auto& entry : fs::directory_iterator(fs::path(workbook).parent_path()))
    if (entry.path() != workbook) names.push_back(entry.path().filename().string());
  return names;
}

// A new workbook has Sheet1 already, as the real tool's has.
constexpr const char* kSheet1Exists =
    R"([ "$1 $5 $7" = "add sheet name=Sheet1" ] && { echo "sheet 'Sheet1' exists" >&2; exit 1; })";

// The heading and the "text" line are ignored, which leaves two tables. The first has 2 rows (the
// "|---|" separator is not a row); the second has 1 row, whose ":-:" marker adds align=center to
// its import. Everything is built in the staged workbook and renamed to the output last. The fake
// rejects adding Sheet1 as existing; the export logs this and goes on. There is one progress event
// per table: step, total, percent, kind.
TEST(ExcelExport, EachTableIsImportedIntoItsSheetFromAFileBesideTheWorkbook) {
  FakeOfficeCli fake(kSheet1Exists);
  RecordedEvents events;
  const std::string out = fake.path("book.xlsx");
  // Each table is written as CSV beside the output, at out + ".N.csv". "b,c" is quoted for its
  // comma, and "\"q\"" has its quotes doubled inside quotes. "x;y" needs no quoting, giving 19
  // bytes without a final LF.
  const auto run = export_excel(fake, events, "# T\n| a | b,c |\n|---|---|\n| \"q\" | x;y |\n\ntext\n\n| one |\n|:-:|\n", out);
  ASSERT_TRUE(run.answer.ok()) << run.answer.error();
  // The answer names the final output path, not the staged workbook.
  EXPECT_EQ(Json(*run.answer).dump(), Json(answered(out)).dump());
  const std::string staged = fake.staged_for(out);
  EXPECT_EQ(fake.runs(), (std::vector<Arguments>{{"create", staged},
                                                 add_sheet(staged, "Sheet1"),
                                                 {"import", staged, "/Sheet1", out + ".0.csv", "--prop", "table=true"},
                                                 add_sheet(staged, "Sheet2"),
                                                 {"import", staged, "/Sheet2", out + ".1.csv", "--prop", "table=true",
                                                  "--prop", "align=center"}}));
  EXPECT_EQ(fake.imported_csv(3), "a,\"b,c\"\n\"\"\"q\"\"\",x;y");
  EXPECT_EQ(fake.imported_csv(5), "one");
  EXPECT_EQ(left_beside(out), std::vector<std::string>{});
  // Two tables give 50% after the first and 100% after the second.
  EXPECT_EQ(progress_of(events), (std::vector<Progress>{{1, 2, 50, "excel"}, {2, 2, 100, "excel"}}));

  const std::string x = "[OfficeCLI::export_excel] ";
  EXPECT_EQ(run.log, x + "=== START ===\n" +
                         x + "output_path = " + out + "\n" +
                         x + "content.len() = 61\n" +
                         x + "building in " + staged + ", renamed to the output once every step succeeded\n" +
                         x + "Running: officecli create \"" + staged + "\"\n" +
                         x + "create exit_code=0, stdout=, stderr=\n" +
                         x + "extracted 2 tables from markdown\n" +
                         x + "  table[0]: 2 rows, 2 cols\n" +
                         x + "  table[1]: 1 rows, 1 cols\n" +
                         x + "creating sheet 'Sheet1' for table[0]\n" +
                         x + "add sheet 'Sheet1' exit_code=1, stderr=sheet 'Sheet1' exists\n" +
                         x + "sheet 'Sheet1' may already exist (default sheet), continuing...\n" +
                         x + "importing csv file '" + out + ".0.csv' to '/Sheet1' (2 rows, 19 bytes)\n" +
                         x + "import csv exit_code=0, stderr=\n" +
                         x + "creating sheet 'Sheet2' for table[1]\n" +
                         x + "add sheet 'Sheet2' exit_code=0, stderr=\n" +
                         x + "importing csv file '" + out + ".1.csv' to '/Sheet2' (1 rows, 3 bytes)\n" +
                         x + "import csv exit_code=0, stderr=\n" +
                         x + "renamed " + staged + " to " + out + "\n" +
                         x + "=== SUCCESS ===\n");
}

// "|not closed" has no separator row, so it is no table. Only "create" runs, and a single 1-of-1
// event at 100% still goes out.
TEST(ExcelExport, ADocumentWithoutTablesIsAnEmptyWorkbookWithOneProgressEvent) {
  FakeOfficeCli fake;
  RecordedEvents events;
  const std::string out = fake.path("empty.xlsx");
  const auto run = export_excel(fake, events, "just text\n|not closed\n", out);
  ASSERT_TRUE(run.answer.ok()) << run.answer.error();
  EXPECT_EQ(fake.runs(), (std::vector<Arguments>{{"create", fake.staged_for(out)}}));
  EXPECT_EQ(progress_of(events), (std::vector<Progress>{{1, 1, 100, "excel"}}));
  EXPECT_NE(run.log.find("[OfficeCLI::export_excel] WARNING: no tables found in markdown. Exporting empty xlsx.\n"),
            std::string::npos);
}

// When the CSV import fails, each row is added on its own under /Sheet1/N. N is 1-based and the
// header counts as row 1. The cells are joined by a tab in the text property.
TEST(ExcelExport, AFailedImportFallsBackToOneRunPerRow) {
  FakeOfficeCli fake(std::string(kSheet1Exists) + R"(
    case "$1" in import) echo ' cannot read csv ' >&2; exit 1 ;; esac)");
  RecordedEvents events;
  const std::string out = fake.path("rows.xlsx");
  const std::string content = "|Name|Note|\n|---|---|\n|say \"hi\"|a\\n,b|\n|r3|x|\n";
  const auto run = export_excel(fake, events, content, out);
  ASSERT_TRUE(run.answer.ok()) << run.answer.error();
  const auto runs = fake.runs();
  // Six runs: create, the refused Sheet1, the failed import and three row adds.
  ASSERT_EQ(runs.size(), 6u);
  const std::string staged = fake.staged_for(out);
  EXPECT_EQ(runs[2], (Arguments{"import", staged, "/Sheet1", out + ".0.csv", "--prop", "table=true"}));
  EXPECT_EQ(runs[3], (Arguments{"add", staged, "/Sheet1/1", "--type", "row", "--prop", "text=Name\tNote"}));
  // The text property escapes the quotes of say "hi" as \" and doubles the backslash in the
  // literal "a\n,b". The log shows the tool's stderr trimmed.
  EXPECT_EQ(runs[4], (Arguments{"add", staged, "/Sheet1/2", "--type", "row", "--prop", "text=say \\\"hi\\\"\ta\\\\n,b"}));
  EXPECT_EQ(runs[5], (Arguments{"add", staged, "/Sheet1/3", "--type", "row", "--prop", "text=r3\tx"}));
  EXPECT_EQ(left_beside(out), std::vector<std::string>{});
  EXPECT_EQ(progress_of(events), (std::vector<Progress>{{1, 1, 100, "excel"}}));

  const std::string x = "[OfficeCLI::export_excel] ";
  EXPECT_NE(run.log.find(x + "import csv exit_code=1, stderr=cannot read csv\n" + x +
                         "csv file import failed, trying row-by-row add (3 rows)...\n" + x +
                         "row[1/3] add OK, text=\"Name\\tNote\"\n"),
            std::string::npos)
      << run.log;
  EXPECT_NE(run.log.find(x + "row[3/3] add OK, text=\"r3\\tx\"\n"), std::string::npos) << run.log;
}

// A workbook missing rows of the document is not answered as done: the first
// row that cannot be added ends the export, logged as before, and the
// workbook that was at the output stays as it was.
TEST(ExcelExport, ARowThatCannotBeAddedFailsTheExport) {
  // The first case makes the fake refuse row 2 with exit 1. In the second, the fake strips its own
  // execute permission while adding row 1, so row 2 cannot start and fails with errno 13. The
  // error keeps the stderr's final LF while the log trims it.
  const struct {
    const char* name;
    std::string behaviour;
    std::string logged;
    std::string error;
  } cases[] = {
      {"a row refused", R"([ "$3" = /Sheet1/2 ] && { echo 'bad row' >&2; exit 1; })",
       "row[2/3] failed (exit=Some(1), stderr=bad row)\n", "Failed to add row 2 to sheet 'Sheet1': bad row\n"},
      {"a row that cannot start", R"([ "$3" = /Sheet1/1 ] && chmod -x "$0")",
       "row[2/3] spawn failed: Permission denied (os error 13)\n",
       "Failed to add row 2 to sheet 'Sheet1': Permission denied (os error 13)"},
  };
  for (const auto& c : cases) {
    // Every import exits 1, so each case goes through the row-by-row path before its own behaviour
    // applies.
    FakeOfficeCli fake(std::string(kSheet1Exists) + "\ncase \"$1\" in import) exit 1 ;; esac\n" + c.behaviour);
    RecordedEvents events;
    const std::string out = fake.path("rows.xlsx");
    // An earlier workbook at the output path, which must come through the failed export byte for
    // byte.
    fake.folder().write("docs/rows.xlsx", "the earlier workbook");
    const auto run = export_excel(fake, events, "|a|\n|---|\n|b|\n|c|\n", out);
    ASSERT_FALSE(run.answer.ok()) << c.name;
    EXPECT_EQ(run.answer.error(), c.error) << c.name;
    EXPECT_NE(run.log.find("[OfficeCLI::export_excel] " + c.logged), std::string::npos) << c.name << run.log;
    EXPECT_EQ(inkpress::testing::read_bytes(out), "the earlier workbook") << c.name;
    EXPECT_EQ(left_beside(out), std::vector<std::string>{}) << c.name;
  }
}

// A 70-character cell is cut to 60 characters in the log. The last of the 4 rows is logged as
// "(last row)" with no text.
TEST(ExcelExport, LongRowTextsAreCutInTheLogAndTheLastRowIsNamed) {
  FakeOfficeCli fake(R"(case "$1" in import) exit 1 ;; esac)");
  RecordedEvents events;
  const std::string long_cell(70, 'z');
  const auto run = export_excel(fake, events, "|" + long_cell + "|\n|---|\n|2|\n|3|\n|4|\n", fake.path("l.xlsx"));
  ASSERT_TRUE(run.answer.ok()) << run.answer.error();
  EXPECT_NE(run.log.find("row[1/4] add OK, text=\"" + std::string(60, 'z') + "\"\n"), std::string::npos) << run.log;
  EXPECT_NE(run.log.find("row[4/4] add OK (last row)\n"), std::string::npos) << run.log;
  EXPECT_EQ(run.log.find("row[4/4] add OK, text"), std::string::npos) << run.log;
}

// A user's file already sits at out + ".0.csv", and a dangling symlink at out + ".1.csv" points to
// elsewhere.txt. The export must write neither and must not create elsewhere.txt through the link.
// Its staged CSVs take other names and are gone afterwards.
TEST(ExcelExport, AFileAlreadyNamedLikeTheStagedCsvIsNeverTouched) {
  FakeOfficeCli fake;
  RecordedEvents events;
  const std::string out = fake.path("book.xlsx");
  const std::string users = out + ".0.csv";
  ASSERT_TRUE(platform::write_file_atomically(users, "the user's own data").ok());
  fs::create_symlink(fake.path("elsewhere.txt"), out + ".1.csv");
  const auto run = export_excel(fake, events, "| a |\n|---|\n\n| b |\n|---|\n", out);
  ASSERT_TRUE(run.answer.ok()) << run.answer.error();
  EXPECT_EQ(inkpress::testing::read_bytes(users), "the user's own data");
  EXPECT_FALSE(fs::exists(fake.path("elsewhere.txt")));
  const auto runs = fake.runs();
  ASSERT_EQ(runs.size(), 5u);
  // The imports are runs 2 and 4. Index 3 of each is the CSV path, and n / 2 - 1 gives table 0 and
  // table 1. Each name keeps the out + ".N." prefix and the ".csv" suffix but differs from the
  // taken name.
  for (const std::size_t n : {2u, 4u}) {
    const std::string staged = runs[n][3];
    EXPECT_NE(staged, out + "." + std::to_string(n / 2 - 1) + ".csv");
    EXPECT_TRUE(staged.starts_with(out + "." + std::to_string(n / 2 - 1) + ".")) << staged;
    EXPECT_TRUE(staged.ends_with(".csv")) << staged;
    EXPECT_FALSE(fs::exists(staged)) << staged;
  }
  EXPECT_EQ(fake.imported_csv(3), "a");
  EXPECT_EQ(fake.imported_csv(5), "b");
}

// Each case gives the expected error and how many runs the fake recorded. Here $n is the fake's
// run counter. "create cannot start" has an empty error: the program is made non-executable, and
// the error becomes errno 13 with no run recorded. A missing folder fails before any run. Removing
// the tool at run 2 makes the import report the binary as not found.
TEST(ExcelExport, FailuresThatRejectTheExport) {
  const struct {
    const char* name;
    std::string behaviour;
    std::string output;  // relative to the documents folder
    std::string error;   // {out} stands for the output path, {tool} for the fake
    std::size_t runs;
  } cases[] = {
      {"create refused", R"(echo 'read-only' >&2; exit 1)", "b.xlsx", "Failed to create workbook: read-only\n", 1},
      {"create cannot start", R"(exit 0)", "b.xlsx", "", 0},
      {"a later sheet refused", R"([ "$7" = name=Sheet2 ] && { echo dup >&2; exit 1; })", "b.xlsx",
       "Failed to add sheet 'Sheet2': dup\n", 4},
      {"a sheet cannot start", R"([ $n = 1 ] && chmod -x "$0")", "b.xlsx",
       "Failed to add sheet 'Sheet1': Permission denied (os error 13)", 1},
      {"the workbook's folder is missing", R"(exit 0)", "gone/b.xlsx",
       "Failed to create workbook: '{out}': No such file or directory (os error 2)", 0},
      {"the tool removed before the import", R"([ $n = 2 ] && rm "$0")", "b.xlsx",
       "OfficeCLI binary not found. Expected at: '{tool}'", 2},
  };
  for (const auto& c : cases) {
    FakeOfficeCli fake(c.behaviour);
    if (c.error.empty()) ::chmod(fake.program().c_str(), 0644);
    RecordedEvents events;
    const std::string out = fake.path(c.output);
    // The earlier workbook is placed, and later checked, only where the output's folder exists.
    // The missing-folder case skips both.
    if (fs::exists(fs::path(out).parent_path())) fake.folder().write("docs/" + c.output, "the earlier workbook");
    const auto run = export_excel(fake, events, "| a |\n|---|\n\n| b |\n|---|\n", out);
    std::string error = c.error.empty() ? "Failed to create workbook: Permission denied (os error 13)" : c.error;
    // Replaces the {out} and {tool} marks with this run's output path and the fake's program path.
    for (const auto& [mark, value] : {std::pair{std::string("{out}"), out}, {std::string("{tool}"), fake.program()}})
      if (auto at = error.find(mark); at != std::string::npos) error.replace(at, mark.size(), value);
    ASSERT_FALSE(run.answer.ok()) << c.name;
    EXPECT_EQ(run.answer.error(), error) << c.name;
    EXPECT_EQ(fake.runs().size(), c.runs) << c.name;
    if (fs::exists(fs::path(out).parent_path())) {
      EXPECT_EQ(inkpress::testing::read_bytes(out), "the earlier workbook") << c.name;
      EXPECT_EQ(left_beside(out), std::vector<std::string>{}) << c.name;
    }
  }
}

}  // namespace
}  // namespace inkpress::office
