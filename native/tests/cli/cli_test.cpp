// The command-line harness as a user runs it: arguments on the command line,
// the answer on standard output or standard error, the exit status.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <string>

#include "support/temp_folder.hpp"

namespace inkpress {
namespace {

struct CliRun {
  int status;
  std::string out;
  std::string err;
};

std::string shell_quote(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

CliRun run_cli(const testing::TempFolder& dir, const std::string& arguments) {
  const std::string out = dir / "stdout", err = dir / "stderr";
  const std::string line = std::string(INKPRESS_CLI) + " " + arguments + " >" + out + " 2>" + err;
  const int raw = std::system(line.c_str());
  return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, testing::read_bytes(out), testing::read_bytes(err)};
}

TEST(Cli, PrintsTheResultOrTheErrorWithTheExitStatus) {
  testing::TempFolder dir;
  const auto file = dir.write("a.md", "# Title\n");
  struct Case {
    std::string arguments;
    int status;
    std::string out;
    std::string err;
  };
  const Case cases[] = {
      {"call read_file " + shell_quote(R"({"path": ")" + file + R"("})"), 0, "\"# Title\\n\"\n", ""},
      {"call read_file '{}'", 1, "", "command read_file missing required key path\n"},
      {"call read_files '{}'", 1, "", "Command read_files not found\n"},
      {"call write_file " + shell_quote(R"({"path": ")" + dir / "b.md" + R"(", "content": "x"})"), 0, "null\n", ""},
      {"call read_file '{not json'", 2, "", "arguments are not valid JSON: {not json\n"},
      {"", 2, "", "usage: inkpress-cli call <command> ['<json args>']\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments);
    const CliRun run = run_cli(dir, c.arguments);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.err, c.err);
  }
  EXPECT_EQ(testing::read_bytes(dir / "b.md"), "x");
}

}  // namespace
}  // namespace inkpress
