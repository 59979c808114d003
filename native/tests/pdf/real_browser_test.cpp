// One real print: the installed Chromium-based browser turns a page into a
// PDF whose text pdftotext reads back, with no header or footer added.

#include <gtest/gtest.h>

#include "commands/pdf/browser_lookup.hpp"
#include "commands/pdf/pdf_export.hpp"
#include "commands/command_table.hpp"
#include "lib/router.hpp"
#include "platform/child_process.hpp"
#include "platform/file_io.hpp"
#include "support/calls.hpp"
#include "support/temp_folder.hpp"

namespace inkpress::pdf {
namespace {

TEST(RealBrowser, PrintsThePageAndNothingElse) {
  // Skips rather than fails when no installed browser is found among the system candidates.
  if (!find_browser(system_browser_candidates(), platform::exists))
    GTEST_SKIP() << "no browser installed (scripts/install-deps.sh installs Chromium)";
  if (!platform::exists("/usr/bin/pdftotext")) GTEST_SKIP() << "pdftotext missing (package poppler-utils)";

  testing::TempFolder dir;
  // A non-ASCII name with a space, in a subfolder created just below.
  const std::string output = dir / "exports/第一份 export.pdf";
  std::filesystem::create_directories(dir.path() / "exports");
  const std::string html =
      "<!DOCTYPE html>\n<html lang=\"zh-CN\">\n<head>\n  <meta charset=\"UTF-8\">\n"
      "  <title>Markdown Export</title>\n</head>\n<body>\n"
      "  <h1>Quarterly report</h1><p>中文段落 with mixed text.</p>\n</body>\n</html>";

  NullEventSink events;
  TaskPool pool;
  const Router router(command_table(), events, pool);
  // Goes through the router and the html_to_pdf command, not the export function directly.
  const auto answer = testing::call_and_wait(router, "html_to_pdf", {{"htmlContent", html}, {"outputPath", output}});
  ASSERT_TRUE(answer.ok()) << answer.error();
  // A successful command answers with JSON null.
  EXPECT_EQ(*answer, Json(nullptr));

  // "-" sends the extracted text to standard output; -layout keeps each line's words together for
  // the substring checks.
  const auto text = platform::run_child({"/usr/bin/pdftotext", {"-layout", output, "-"}, std::chrono::seconds(60)});
  ASSERT_TRUE(text.ok()) << text.error();
  ASSERT_EQ(text->exit_code, 0) << text->standard_error;
  const std::string& words = text->standard_output;
  EXPECT_NE(words.find("Quarterly report"), std::string::npos) << words;
  // Finding the mixed Chinese and English sentence shows the UTF-8 text survived into the PDF.
  EXPECT_NE(words.find("中文段落 with mixed text."), std::string::npos) << words;
  // A page header or footer would carry the title, the date, the staged
  // file's address and page numbers.
  for (const char* added : {"Markdown Export", "inkpress_pdf", "file:", "1/1"})
    EXPECT_EQ(words.find(added), std::string::npos) << added << " in:\n" << words;
}

// The export dialog's paper reaches the print as the page rule the page
// carries; the browser's own default would be Letter.
TEST(RealBrowser, PrintsOnThePaperThePageRuleNames) {
  if (!find_browser(system_browser_candidates(), platform::exists))
    GTEST_SKIP() << "no browser installed (scripts/install-deps.sh installs Chromium)";
  if (!platform::exists("/usr/bin/pdfinfo")) GTEST_SKIP() << "pdfinfo missing (package poppler-utils)";

  // A4 is matched only by its label, while Letter must also show 612 x 792 points.
  const struct {
    const char* size;
    const char* reported;
  } papers[] = {{"A4", "pts (A4)"}, {"Letter", "612 x 792 pts (letter)"}};
  testing::TempFolder dir;
  for (const auto& paper : papers) {
    const std::string output = dir / (std::string(paper.size) + ".pdf");
    // The paper size reaches the browser only through the @page rule inside the HTML.
    const std::string html = std::string("<!DOCTYPE html><html><head><style>@page {\n  size: ") + paper.size +
                             ";\n  margin: 15mm;\n}</style></head><body><p>page</p></body></html>";
    ::testing::internal::CaptureStderr();
    // Calls the export directly with the system setup, skipping the router.
    const auto printed = print_html_to_pdf(system_print_setup(), html, output);
    ::testing::internal::GetCapturedStderr();
    ASSERT_TRUE(printed.ok()) << printed.error();
    const auto info = platform::run_child({"/usr/bin/pdfinfo", {output}, std::chrono::seconds(60)});
    ASSERT_TRUE(info.ok()) << info.error();
    const std::string& report = info->standard_output;
    // Only the "Page size:" line is searched, so a match elsewhere in pdfinfo's report cannot pass
    // the check.
    const auto line = report.find("Page size:");
    ASSERT_NE(line, std::string::npos) << report;
    EXPECT_NE(report.substr(line, report.find('\n', line) - line).find(paper.reported), std::string::npos) << report;
  }
}

}  // namespace
}  // namespace inkpress::pdf
