// The command-line harness as a user runs it: arguments on the command line,
// the answer on standard output or standard error, the exit status.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <string>
#include <vector>

#include "lib/json.hpp"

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

TEST(Cli, WritesEveryEventAsOneJsonLineOnStandardError) {
  testing::TempFolder dir;
  dir.write("notes/a.md", "ink\nmore ink\n");
  const std::string args = R"({"directory": ")" + dir / "notes" +
                           R"(", "options": {"query": "ink", "case_sensitive": true, "whole_word": true, "extensions": []}})";
  const CliRun run = run_cli(dir, "call search_in_files " + shell_quote(args));
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(Json::parse(run.out).at(0).at("matches").size(), 2u);

  std::vector<std::string> phases;
  std::size_t start = 0;
  while (start < run.err.size()) {
    const std::size_t end = run.err.find('\n', start);
    ASSERT_NE(end, std::string::npos) << "last event line is not terminated";
    const Json line = Json::parse(run.err.substr(start, end - start));
    EXPECT_EQ(line.at("event"), "search:progress");
    phases.push_back(line.at("payload").at("phase"));
    start = end + 1;
  }
  EXPECT_EQ(phases, (std::vector<std::string>{"collecting", "scanning", "searching", "done"}));
}

}  // namespace
}  // namespace inkpress
