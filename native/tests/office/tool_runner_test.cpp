// Finding and running the tool, and the availability check.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "commands/office/officecli.hpp"
#include "office/fake_officecli.hpp"
#include "support/temp_folder.hpp"

namespace inkpress::office {
namespace {
namespace fs = std::filesystem;
using testing::FakeOfficeCli;

// Runs in a folder of the test's own and goes back afterwards.
class InFolder {
 public:
  // Saves the current folder before switching, so the destructor can put it back even when an
  // ASSERT ends the test early and later tests do not inherit the test's folder.
  explicit InFolder(const fs::path& folder) : before_(fs::current_path()) { fs::current_path(folder); }
  ~InFolder() { fs::current_path(before_); }

 private:
  fs::path before_;
};

// Only the second argument decides the ".exe" suffix. The check on program_tool_places expects it
// to be false for this build, as on the POSIX systems whose headers this test includes.
TEST(ToolLocation, TheFileNameCarriesTheTargetTripleAndExeOnlyOnWindows) {
  EXPECT_EQ(tool_file_name("x86_64-pc-windows-msvc", true), "officecli-x86_64-pc-windows-msvc.exe");
  EXPECT_EQ(tool_file_name("x86_64-unknown-linux-gnu", false), "officecli-x86_64-unknown-linux-gnu");
  const auto places = program_tool_places();
  EXPECT_TRUE(places.file_name.starts_with("officecli-")) << places.file_name;
  EXPECT_EQ(places.file_name.find(".exe"), std::string::npos);
}

TEST(ToolLocation, CandidatesInOrderAndTheFirstThatExistsWins) {
  inkpress::testing::TempFolder dir;
  const ToolPlaces places{dir.path() / "build", dir.path() / "program", "officecli-t"};
  // Makes the test's folder current, so the relative "native/binaries" candidate and the one under
  // fs::current_path() both point inside it.
  const InFolder here(dir.path() / ".");
  const fs::path cwd = fs::current_path();
  // The order is: the program folder's "binaries" subfolder, then the build folder itself, then
  // native/binaries as a relative path, then the same path under the current folder. Without a
  // program folder, only three candidates remain.
  EXPECT_EQ(tool_candidates(places),
            (std::vector<fs::path>{dir.path() / "program/binaries/officecli-t", dir.path() / "build/officecli-t",
                                   "native/binaries/officecli-t", cwd / "native/binaries/officecli-t"}));
  EXPECT_EQ(tool_candidates({"b", std::nullopt, "x"}).size(), 3u);

  const OfficeCLI tool(places);
  // The message names only the build folder's candidate, although four places are tried.
  const std::string missing = "OfficeCLI binary not found. Expected at: '" + (dir / "build/officecli-t") + "'";
  EXPECT_EQ(tool.locate().error(), missing);
  EXPECT_EQ(tool.command().error(), missing);

  // Under the current folder's native/binaries: found through the relative path.
  dir.write("native/binaries/officecli-t", "");
  // locate returns the candidate as listed, still relative, not made absolute against the current
  // folder.
  EXPECT_EQ(tool.locate().value(), fs::path("native/binaries/officecli-t"));
  // In the build's folder: found whatever the current folder.
  dir.write("build/officecli-t", "");
  {
    // From "/", both native/binaries candidates miss. Only the absolute build candidate can match.
    const InFolder elsewhere("/");
    EXPECT_EQ(tool.locate().value(), dir.path() / "build/officecli-t");
  }
  // Any kind of entry counts, a folder too; the one installed with the
  // program comes before the build's.
  fs::create_directories(dir.path() / "program/binaries/officecli-t");
  // The program folder's entry now exists and comes first in the order, so it wins over the build
  // file. The command starts with no arguments, and callers append their own.
  const auto command = tool.command();
  ASSERT_TRUE(command.ok());
  EXPECT_EQ(command->program, dir.path() / "program/binaries/officecli-t");
  EXPECT_TRUE(command->arguments.empty());
}

TEST(ToolRuns, OutputIsDecodedAndExitCodesShown) {
  // Valid UTF-8 is passed through byte for byte, line endings included. Bytes that are not UTF-8
  // turn the whole output into a placeholder that gives the byte count: a, b, 0xFF, 0xFE make 4.
  EXPECT_EQ(decode_output("héllo\r\n"), "héllo\r\n");
  EXPECT_EQ(decode_output("ab\xFF\xFE"), "[Non-UTF8 output: 4 bytes]");
  EXPECT_EQ(decode_output(""), "");
  // A run with no exit code set shows "N/A". Any number, negative ones included, is printed as it
  // is.
  CapturedRun run;
  EXPECT_EQ(exit_code_text(run), "N/A");
  run.exit_code = -2;
  EXPECT_EQ(exit_code_text(run), "-2");
  run.exit_code = 3;
  EXPECT_EQ(exit_code_text(run), "3");
  // escape_quotes only puts a backslash before each quote and leaves existing backslashes alone,
  // so \" becomes \\". escape_line_text matches doubling backslashes first and then escaping
  // quotes, which turns \" into \\\".
  EXPECT_EQ(escape_quotes(R"(say "hi" \"x\")"), R"(say \"hi\" \\"x\\")");
  EXPECT_EQ(double_backslashes(R"(a\nb\\)"), R"(a\\nb\\\\)");
  EXPECT_EQ(escape_line_text(R"(C:\new "x" \")"), R"(C:\\new \"x\" \\\")");
}

TEST(ToolRuns, ArgumentsReachTheToolOneByOneWithoutAShell) {
  // The fake writes a non-UTF-8 byte to stdout, writes to stderr and exits 7. The captured run
  // keeps stdout raw, without decode_output. The recorded arguments prove that spaces, $(…), *,
  // empty strings and quotes are never expanded or split.
  FakeOfficeCli fake(R"(printf 'out\377'; printf 'err' >&2; exit 7)");
  auto command = fake.tool().command();
  ASSERT_TRUE(command.ok());
  command->arguments = {"add", "a b", "$(touch x)", "*", "", "\"q\""};
  const auto run = run_officecli(*command);
  ASSERT_TRUE(run.ok()) << run.error();
  EXPECT_EQ(run->exit_code, 7);
  EXPECT_EQ(run->standard_output, "out\xFF");
  EXPECT_EQ(run->standard_error, "err");
  EXPECT_EQ(fake.runs(), (std::vector<testing::Arguments>{{"add", "a b", "$(touch x)", "*", "", "\"q\""}}));
}

// The system refuses to start a program with an argument of 128 KiB or more;
// such a property value goes in a file the tool reads instead, and only then.
TEST(ToolRuns, APropertyTooLongForAnArgumentReachesTheToolThroughAFile) {
  // For each argument of the form text=/path, the fake copies that file next to itself as
  // "handed", so the test can read what the tool was given.
  FakeOfficeCli fake(R"(for a; do case $a in text=/*) cp "${a#text=}" "$(dirname "$0")/handed";; esac; done)");
  auto command = fake.tool().command();
  ASSERT_TRUE(command.ok());
  const std::string longest(128 * 1024 - 1 - 5, 'x');  // "text=" and the NUL end make 128 KiB
  // A two-byte character at the front, followed by 128 KiB of 'y', puts the value well past the
  // limit. It also checks that the file holds the bytes unchanged.
  const std::string too_long = "é" + std::string(128 * 1024, 'y');
  command->arguments = {"add", "d.docx", "/body", "--prop", "text=" + longest, "--prop", "bold=true"};
  ASSERT_TRUE(run_officecli(*command).ok());
  command->arguments = {"add", "d.docx", "/body", "--prop", "text=" + too_long, "--prop", "bold=true"};
  const auto run = run_officecli(*command);
  ASSERT_TRUE(run.ok()) << run.error();
  const auto runs = fake.runs();
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0], (testing::Arguments{"add", "d.docx", "/body", "--prop", "text=" + longest, "--prop", "bold=true"}));
  ASSERT_EQ(runs[1].size(), 7u);
  EXPECT_EQ(runs[1][3], "--prop-file");
  EXPECT_TRUE(runs[1][4].starts_with("text=/")) << runs[1][4];
  EXPECT_EQ(inkpress::testing::read_bytes(fake.folder().path() / "bin/handed"), too_long);
  // substr(5) drops "text=" to leave the temporary file's path.
  EXPECT_FALSE(fs::exists(runs[1][4].substr(5))) << "the file is removed after the run";
  EXPECT_EQ(runs[1][5] + " " + runs[1][6], "--prop bold=true");
}

// The percentage is current*100/total truncated: 1/3 gives 33, 2/3 gives 66 (not 67), and 3/3
// gives 100.
TEST(ExportProgressRecord, PerCentIsTruncatedAndKeysKeepTheirOrder) {
  EXPECT_EQ(Json(progress_of(1, 3, "word")).dump(), R"({"current":1,"total":3,"progress":33,"exportType":"word"})");
  EXPECT_EQ(progress_of(2, 3, "ppt").progress, 66u);
  EXPECT_EQ(progress_of(3, 3, "excel").progress, 100u);
  EXPECT_EQ(Json(answered("/x.docx")).dump(), R"({"success":true,"content":"/x.docx","error":null,"error_code":null})");
}

// In every case the tool is run once with "--version" alone. health_check still succeeds when the
// tool itself fails, and reports that failure inside the answer instead.
TEST(HealthCheck, AnswersTheVersionOrWhyTheToolFailed) {
  const struct {
    const char* name;
    std::string behaviour;
    std::string health;
  } cases[] = {
      {"version without its line ending", R"(printf ' officecli 1.2.3\r\n')",
       R"({"available":true,"version":"officecli 1.2.3","error":null})"},
      {"error output as it is", R"(printf '  broken tool\n' >&2; exit 2)",
       R"({"available":false,"version":null,"error":"  broken tool\n"})"},
      {"a version that is not UTF-8", R"(printf 'v\377')",
       R"({"available":true,"version":"[Non-UTF8 output: 2 bytes]","error":null})"},
      {"ended by a signal", "kill -KILL $$", R"({"available":false,"version":null,"error":""})"},
  };
  // A version on stdout loses surrounding whitespace and CR/LF. Error output after a nonzero exit
  // is kept untrimmed. A run killed by a signal gives an empty error text.
  for (const auto& c : cases) {
    FakeOfficeCli fake(c.behaviour);
    const auto health = fake.tool().health_check();
    ASSERT_TRUE(health.ok()) << c.name << ": " << health.error();
    EXPECT_EQ(Json(*health).dump(), c.health) << c.name;
    EXPECT_EQ(fake.runs(), (std::vector<testing::Arguments>{{"--version"}})) << c.name;
  }
}

TEST(HealthCheck, AToolThatIsMissingOrCannotStartRejectsTheCheck) {
  FakeOfficeCli fake;
  ::chmod(fake.program().c_str(), 0644);
  // Mode 0644 clears the execute bits, so starting the program fails with EACCES. This is the only
  // case where health_check itself returns an error, apart from a missing file.
  EXPECT_EQ(fake.tool().health_check().error(), "Failed to execute OfficeCLI: Permission denied (os error 13)");
  fs::remove(fake.program());
  EXPECT_EQ(fake.tool().health_check().error(),
            "OfficeCLI binary not found. Expected at: '" + fake.program() + "'");
}

}  // namespace
}  // namespace inkpress::office
