// The three imports against a fake tool: the command lines, how answers
// become Markdown and the messages of failures.

#include <gtest/gtest.h>

#include "commands/office/officecli.hpp"
#include "office/fake_officecli.hpp"

namespace inkpress::office {
namespace {
using testing::Arguments;
using testing::FakeOfficeCli;

// ExcelSheet differs from Excel only by passing a sheet name, which adds the --sheet option.
enum class Kind { Word, Excel, ExcelSheet, Ppt };

Result<OfficeResult> import(const FakeOfficeCli& fake, Kind kind, const std::string& file) {
  const OfficeCLI tool = fake.tool();
  switch (kind) {
    case Kind::Word: return tool.import_word(file);
    case Kind::Excel: return tool.import_excel(file, std::nullopt);
    case Kind::ExcelSheet: return tool.import_excel(file, "第 2 页");
    case Kind::Ppt: return tool.import_ppt(file);
  }
  // Reached only for a Kind value outside the enumeration.
  return fail("unknown kind");
}

// Every command line holds the placeholder "F" in place of the file, and each case is run on a new
// fake so that exactly one run is recorded.
TEST(OfficeImport, EachKindRunsItsCommandLineAndConvertsTheAnswer) {
  const struct {
    const char* name;
    Kind kind;
    std::string answer;  // printed by the tool
    Arguments arguments;
    std::string markdown;
  } cases[] = {
      {"Word JSON", Kind::Word, R"({"elements":[{"type":"heading","level":2,"text":"Intro"}]})",
       {"view", "F", "text", "--json"}, "## Intro"},
      {"Word text that is not JSON", Kind::Word, "Hello", {"view", "F", "text", "--json"}, "Hello"},
      {"Word output that is not UTF-8", Kind::Word, "\\0377abc", {"view", "F", "text", "--json"},
       "[Non-UTF8 output: 4 bytes]"},
      {"Excel, first sheet", Kind::Excel, R"({"sheet":"S","blocks":[{"type":"table","rows":[["a","b"]]}]})",
       {"view", "F", "text", "--json"}, "| a | b |\n| --- | --- |\n"},
      {"Excel, a named sheet", Kind::ExcelSheet, R"({"text":"t"})",
       {"view", "F", "text", "--json", "--sheet", "第 2 页"}, "t"},
      {"PowerPoint", Kind::Ppt, R"({"slides":[{"title":"A","content":["x"]}]})",
       {"get", "F", "/", "--depth", "2", "--json"}, "# A\n\n- x\n\n"},
      {"PowerPoint text that is not JSON", Kind::Ppt, "oops", {"get", "F", "/", "--depth", "2", "--json"},
       "# PPT Import\n\n```json\noops\n```\n"},
  };
  for (const auto& c : cases) {
    std::string quoted_answer;
    // Each single quote becomes '\'' so that the whole answer can sit inside one single-quoted
    // shell argument.
    for (char ch : c.answer) quoted_answer += ch == '\'' ? std::string("'\\''") : std::string(1, ch);
    // printf '%b' expands the backslash escapes in the answer; in the non-UTF-8 case this gives
    // one byte followed by abc, which is the 4 bytes the answer reports.
    FakeOfficeCli fake("printf '%b' '" + quoted_answer + "'");
    const std::string file = fake.path("in file.docx");
    const auto result = import(fake, c.kind, file);
    ASSERT_TRUE(result.ok()) << c.name << ": " << result.error();
    // Compared through their JSON dumps, so every field of the result counts.
    EXPECT_EQ(Json(*result).dump(), Json(answered(c.markdown)).dump()) << c.name;
    Arguments expected = c.arguments;
    // The file name contains a space, which checks that the path reaches the tool as a single
    // argument.
    expected[1] = file;
    EXPECT_EQ(fake.runs(), std::vector<Arguments>{expected}) << c.name;
  }
}

// The three failures run in order on the same fake, each making the tool worse: first it refuses,
// then it cannot be started, then it is gone.
TEST(OfficeImport, FailuresNameTheStepThatFailed) {
  const struct {
    Kind kind;
    std::string refused;
    std::string cannot_start;
  } cases[] = {
      {Kind::Word, "OfficeCLI view error: ", "OfficeCLI view failed: "},
      {Kind::Excel, "OfficeCLI error: ", "OfficeCLI view failed: "},
      {Kind::Ppt, "OfficeCLI error: ", "OfficeCLI get failed: "},
  };
  for (const auto& c : cases) {
    // The line on standard output must not reach the message. Standard error is passed on exactly
    // as printed, including its spaces and newline.
    FakeOfficeCli fake(R"(echo 'never printed'; printf ' not a document \n' >&2; exit 1)");
    const std::string file = fake.path("x");
    EXPECT_EQ(import(fake, c.kind, file).error(), c.refused + " not a document \n");
    ::chmod(fake.program().c_str(), 0644);
    // With the execute bit gone, the start itself fails and the message carries the operating
    // system's error.
    EXPECT_EQ(import(fake, c.kind, file).error(), c.cannot_start + "Permission denied (os error 13)");
    std::filesystem::remove(fake.program());
    EXPECT_EQ(import(fake, c.kind, file).error(), "OfficeCLI binary not found. Expected at: '" + fake.program() + "'");
  }
}

// Neither case prints a reason: the first kills its own shell with a signal, and the second prints
// only a blank line to standard error before exit status 3.
TEST(OfficeImport, AToolThatEndsWithoutAWordStillGivesAReason) {
  const struct {
    const char* behaviour;
    std::string reason;
  } cases[] = {
      {"kill -SEGV $$", "officecli was ended by a signal before it could say why (it crashed or ran out of memory)"},
      {"printf ' \n' >&2; exit 3", "officecli ended with exit status 3 without saying why"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.behaviour);
    FakeOfficeCli fake(c.behaviour);
    const std::string file = fake.path("x");
    EXPECT_EQ(import(fake, Kind::Word, file).error(), "OfficeCLI view error: " + c.reason);
    // The same reason appears under each import's own prefix.
    EXPECT_EQ(import(fake, Kind::Ppt, file).error(), "OfficeCLI error: " + c.reason);
  }
}

TEST(OfficeImport, RefusesMoreMarkdownThanAnImportTakes) {
  // Text that is not JSON is shown as it is: 65 MB of it.
  FakeOfficeCli fake("head -c 68157440 /dev/zero | tr '\\0' x");
  // Sixty-five mebibytes of text that is not JSON is one more than the limit the error names.
  const auto answer = import(fake, Kind::Word, fake.path("x"));
  ASSERT_FALSE(answer);
  EXPECT_EQ(answer.error(), "The document is too large to import: its text would take more than 64 MB of Markdown");
}

TEST(OfficeImport, LogsWhatTheToolNotedOfTheDocument) {
  FakeOfficeCli fake(
      R"(echo '{"elements": [{"type": "paragraph", "text": "before and after the NUL, as one text"}]}'; echo "dropped 1 NUL character reference" >&2)");
  ::testing::internal::CaptureStderr();
  // Standard error is captured because the import writes the tool's stderr lines to its log even
  // when the import succeeds.
  const auto answer = import(fake, Kind::Word, fake.path("x"));
  const std::string log = ::testing::internal::GetCapturedStderr();
  ASSERT_TRUE(answer) << answer.error();
  EXPECT_EQ(answer->content, "before and after the NUL, as one text");
  // The import's log prefix is put in front of the tool's own line.
  EXPECT_NE(log.find("[OfficeCLI::import] dropped 1 NUL character reference"), std::string::npos) << log;
}

}  // namespace
}  // namespace inkpress::office
