// Excel export: one sheet per pipe table, each filled from a comma-separated
// file written beside the workbook, or row by row when that import fails.

#include <system_error>

#include "commands/office/office_log.hpp"
#include "commands/office/officecli.hpp"
#include "commands/office/sheet_tables.hpp"
#include "commands/office/staged_export.hpp"
#include "lib/utf8.hpp"
#include "platform/private_files.hpp"

namespace inkpress::office {
namespace {

// The staged CSV file goes once its import has run, however the step ends.
class StagedCsv {
 public:
  // Takes the path of a file already written; the destructor removes it, so any return between
  // writing and importing leaves no CSV behind.
  explicit StagedCsv(std::filesystem::path path) : path_(std::move(path)) {}
  ~StagedCsv() { remove(); }
  StagedCsv(const StagedCsv&) = delete;
  StagedCsv& operator=(const StagedCsv&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // Clearing the path makes later calls and the destructor do nothing; a failed removal is
  // ignored.
  void remove() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove(path_, ignored);
    path_.clear();
  }

 private:
  std::filesystem::path path_;
};

// Joins the cells of a row with tabs for the row-by-row fallback: {"a", "b"} gives "a", a tab,
// then "b".
std::string joined_by_tabs(const SheetRow& cells) {
  std::string text;
  for (std::size_t i = 0; i < cells.size(); ++i) {
    if (i > 0) text += '\t';
    text += cells[i];
  }
  return text;
}

// Gives the exit code as log text: "Some(1)", or "None" when the run reports no code.
std::string optional_code(const CapturedRun& run) {
  return run.exit_code ? "Some(" + std::to_string(*run.exit_code) + ")" : std::string("None");
}

}  // namespace

Result<OfficeResult> OfficeCLI::export_excel(EventSink& events, const std::string& given_content,
                                             const std::string& output_path) const {
  const OfficeLog log("OfficeCLI::export_excel");
  log("=== START ===");
  log("output_path = " + output_path);
  log("content.len() = " + std::to_string(given_content.size()));
  // The text without NUL characters is what every later step reads.
  const std::string content = without_nul_characters(given_content, log);

  auto staged = stage_export(output_path, "Failed to create workbook: ", log);
  if (!staged) return staged.failure();
  // Every OfficeCLI step works on this staged path; output_path comes back only in finish_export,
  // which is reached after every table is written.
  const std::string building = staged->path().string();

  auto create = command();
  if (!create) return create.failure();
  // create makes the workbook at the staged path before any sheet is added.
  create->arguments = {"create", building};
  log("Running: officecli create \"" + building + "\"");
  const auto created = run_officecli(*create);
  if (!created) return fail("Failed to create workbook: " + created.error());
  log("create " + run_report(*created));
  // A create that runs but exits non-zero fails with its decoded error output.
  if (created->exit_code != 0) return fail("Failed to create workbook: " + decode_output(created->standard_error));

  const auto tables = extract_tables(content);
  const std::size_t n = tables.size();
  log("extracted " + std::to_string(n) + " tables from markdown");
  for (std::size_t t = 0; t < n; ++t)
    log("  table[" + std::to_string(t) + "]: " + std::to_string(tables[t].rows.size()) + " rows, " +
        std::to_string(tables[t].rows.front().size()) + " cols");
  // With no tables, one 1-of-1 progress event is still sent, and the workbook is placed as
  // created.
  if (n == 0) {
    log("WARNING: no tables found in markdown. Exporting empty xlsx.");
    emit_progress(events, progress_of(1, 1, "excel"));
  }

  for (std::size_t t = 0; t < n; ++t) {
    const SheetTable& table = tables[t];
    const std::string name = sheet_name(t);
    // This is the sheet's address in OfficeCLI paths; row r of the sheet is this address plus
    // "/r".
    const std::string sheet_path = "/" + name;
    log("creating sheet '" + name + "' for table[" + std::to_string(t) + "]");

    auto add_sheet = command();
    if (!add_sheet) return add_sheet.failure();
    add_sheet->arguments = {"add", building, "/", "--type", "sheet", "--prop", "name=" + name};
    const auto sheet = run_officecli(*add_sheet);
    if (!sheet) return fail("Failed to add sheet '" + name + "': " + sheet.error());
    log("add sheet '" + name + "' exit_code=" + exit_code_text(*sheet) +
        ", stderr=" + trimmed_output(sheet->standard_error));
    // A failed add is tolerated only for the first table; for any later table it ends the export.
    if (sheet->exit_code != 0) {
      // A new workbook comes with the first table's sheet already.
      if (t > 0) return fail("Failed to add sheet '" + name + "': " + decode_output(sheet->standard_error));
      log("sheet '" + name + "' may already exist (default sheet), continuing...");
    }

    const std::string csv = csv_text(table.rows);
    // The CSV is named beside the output, for example "book.xlsx.1.csv" for the second table; the
    // path the write returns is the one imported and then removed.
    const std::string wanted = output_path + "." + std::to_string(t) + ".csv";
    auto written = platform::write_new_private_file(wanted, csv);
    if (!written) return fail("Failed to write temp CSV '" + wanted + "': " + written.error());
    StagedCsv staged(*written);
    const std::string csv_path = staged.path().string();

    auto import = command();
    if (!import) return import.failure();
    // The table's header row bold and frozen, numbers, percentages and dates
    // typed, the columns aligned as in the document and fitted to their text.
    import->arguments = {"import", building, sheet_path, csv_path, "--prop", "table=true"};
    // The alignment property is added only when align_property yields one.
    if (const std::string align = align_property(table); !align.empty())
      import->arguments.insert(import->arguments.end(), {"--prop", align});
    log("importing csv file '" + csv_path + "' to '" + sheet_path + "' (" + std::to_string(table.rows.size()) +
        " rows, " + std::to_string(csv.size()) + " bytes)");
    const auto imported = run_officecli(*import);
    log("import csv exit_code=" + (imported ? exit_code_text(*imported) : std::string("N/A")) +
        ", stderr=" + (imported ? trimmed_output(imported->standard_error) : std::string()));
    // The CSV is removed right after the import, before the fallback's many runs.
    staged.remove();

    // The fallback runs both when OfficeCLI could not be started and when the import exited
    // non-zero.
    if (!imported || imported->exit_code != 0) {
      const std::size_t rows = table.rows.size();
      const std::string of_rows = "/" + std::to_string(rows) + "]";
      log("csv file import failed, trying row-by-row add (" + std::to_string(rows) + " rows)...");
      // r counts from 1 to match the row address: r = 1 adds table.rows[0] at sheet_path + "/1".
      for (std::size_t r = 1; r <= rows; ++r) {
        const std::string text = escape_line_text(joined_by_tabs(table.rows[r - 1]));
        auto add_row = command();
        if (!add_row) return add_row.failure();
        add_row->arguments = {"add", building, sheet_path + "/" + std::to_string(r), "--type", "row",
                              "--prop", "text=" + text};
        const auto added = run_officecli(*add_row);
        const std::string row = "row[" + std::to_string(r) + of_rows;
        // A workbook missing rows of the document is not answered as done.
        const std::string left_out = "Failed to add row " + std::to_string(r) + " to sheet '" + name + "': ";
        if (!added) {
          log(row + " spawn failed: " + added.error());
          return fail(left_out + added.error());
        }
        if (added->exit_code != 0) {
          log(row + " failed (exit=" + optional_code(*added) + ", stderr=" + trimmed_output(added->standard_error) +
              ")");
          return fail(left_out + decode_output(added->standard_error));
        }
        // Only rows 1 to 3 and the last row are logged, so large tables keep the log short.
        if (r <= 3) {
          log(row + " add OK, text=" + log_quoted(first_characters(text, 60)));
        } else if (r == rows) {
          log(row + " add OK (last row)");
        }
      }
    }
    // Progress is sent after each table: three tables send 1/3, 2/3 and 3/3.
    emit_progress(events, progress_of(static_cast<std::uint32_t>(t + 1), static_cast<std::uint32_t>(n), "excel"));
  }

  // This is reached only when every table was imported or fully added row by row.
  if (auto placed = finish_export(*staged, output_path, log); !placed) return placed.failure();
  log("=== SUCCESS ===");
  return answered(output_path);
}

}  // namespace inkpress::office
