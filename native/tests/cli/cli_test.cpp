// The command-line harness as a user runs it: arguments on the command line,
// the answer on standard output or standard error, the exit status.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "commands/command_table.hpp"
#include "commands/search/search_command_table.hpp"
#include "lib/json.hpp"

#include "support/temp_folder.hpp"

namespace inkpress {
namespace {
using namespace std::string_literals;

// status is the program's exit code, or -1 when it did not exit normally, for example when a
// signal killed it.
struct CliRun {
  int status;
  std::string out;
  std::string err;
};

// Wraps the text in single quotes for the shell, and turns each quote inside it into '\'', which
// closes the quoting, adds an escaped quote and opens the quoting again. For example, it's becomes
// 'it'\''s'.
std::string shell_quote(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// `as_user` runs the program as an unprivileged user: as root, as "nobody"
// (uid 65534); otherwise as the user running the tests.
CliRun run_cli(const testing::TempFolder& dir, const std::string& arguments, bool as_user = false,
               const std::string& program = INKPRESS_CLI) {
  // Every run writes to the same two files in dir, replacing what the last run left, so runs with
  // the same dir must not overlap.
  const std::string out = dir / "stdout", err = dir / "stderr";
  // Drops to uid and gid 65534 through setpriv only when the tests run as root. As any other user,
  // the command runs unchanged.
  const std::string drop = as_user && ::geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups -- " : "";
  const std::string line = drop + program + " " + arguments + " >" + out + " 2>" + err;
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
  // Status 0 means the command's result is printed as one line of JSON. Status 1 means the command
  // failed, and status 2 means the arguments or the usage are wrong. With "-" the JSON is read
  // from standard input, and empty input fails to parse as the empty text.
  const Case cases[] = {
      {"call read_file " + shell_quote(R"({"path": ")" + file + R"("})"), 0, "\"# Title\\n\"\n", ""},
      {"call read_file '{}'", 1, "", "command read_file missing required key path\n"},
      {"call read_files '{}'", 1, "", "Command read_files not found\n"},
      {"call write_file " + shell_quote(R"({"path": ")" + dir / "b.md" + R"(", "content": "x"})"), 0, "null\n", ""},
      {"call read_file '{not json'", 2, "", "arguments are not valid JSON: {not json\n"},
      {"call read_file - <" + dir.write("args.json", R"({"path": ")" + file + R"("})"), 0, "\"# Title\\n\"\n", ""},
      {"call read_file - </dev/null", 2, "", "arguments are not valid JSON: \n"},
      {"", 2, "", "usage: inkpress-cli call <command> ['<json args>' | -]\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments);
    const CliRun run = run_cli(dir, c.arguments);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.err, c.err);
  }
  // The write_file case really wrote the file, not just answered null.
  EXPECT_EQ(testing::read_bytes(dir / "b.md"), "x");
}

// Each command's line of the help: its name, then its keys or "(none)".
std::vector<std::string> help_lines(const std::vector<Command>& table) {
  // Builds the expected help line: the name, two blanks, then the keys joined by ", ". A command
  // with no keys gets "(none)", and rename_file gives "rename_file  oldPath, newPath".
  std::vector<std::string> lines;
  for (const Command& command : table) {
    std::string keys;
    for (const std::string& key : command.keys) keys += (keys.empty() ? "" : ", ") + key;
    lines.push_back(command.name + "  " + (keys.empty() ? "(none)" : keys));
  }
  return lines;
}

TEST(Cli, HelpListsEveryCommandWithTheKeysOfItsArguments) {
  testing::TempFolder dir;
  struct Case {
    std::string program;
    std::vector<Command> table;
  };
  for (const Case& c :
       {Case{INKPRESS_CLI, command_table()}, Case{INKPRESS_SEARCH_CLI, search::search_command_table()}}) {
    SCOPED_TRACE(c.program);
    const CliRun run = run_cli(dir, "--help", false, "env -u DISPLAY -u WAYLAND_DISPLAY " + c.program);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_NE(run.out.find("call <command> ['<json args>' | -]"), std::string::npos) << run.out;
    // One line per command, names aligned: the line holds the name, blanks, then the keys.
    std::vector<std::string> listed;
    // The first getline skips the heading, and every line after it is taken as a command line.
    // Each line is split after its two-character indent: the name runs up to the next blank, and
    // the keys begin at the first character after the padding. The padding is then cut to two
    // blanks, so "  read_file     path" becomes "read_file  path" whatever column the keys are
    // aligned to.
    std::size_t at = run.out.find("Commands and the keys of their arguments:\n");
    ASSERT_NE(at, std::string::npos) << run.out;
    std::istringstream rest(run.out.substr(at));
    std::string line;
    std::getline(rest, line);
    while (std::getline(rest, line)) {
      const std::size_t name_end = line.find(' ', 2);
      const std::size_t keys = line.find_first_not_of(' ', name_end);
      listed.push_back(line.substr(2, name_end - 2) + "  " + line.substr(keys));
    }
    EXPECT_EQ(listed, help_lines(c.table));
  }
}

TEST(Cli, LongArgumentsFromStandardInputArriveWhole) {
  // Longer than any one read, from a file or through a pipe that hands them
  // over in pieces, with multi-byte characters on every boundary a read may cut.
  testing::TempFolder dir;
  // Each piece adds its length as a number, a 2-byte and two 3-byte UTF-8 characters, and a JSON
  // escape. Pieces are added until the text passes 300000 bytes, so reads of any size will cut
  // pieces at many different offsets.
  std::string content;
  while (content.size() < 300'000) content += "line " + std::to_string(content.size()) + " \u00e9\u6392\u7248\\n";
  const auto args = dir.write("args.json", R"({"path": ")" + dir / "long.md" + R"(", "content": ")" + content + R"("})");
  // Parsing the same text as a JSON string turns each \n escape into a newline, which gives the
  // exact bytes the file must hold.
  const std::string expected = Json::parse(R"(")" + content + R"(")").get<std::string>();
  for (const std::string& program : {std::string(INKPRESS_CLI) + " call write_file - <" + args,
                                     "cat " + args + " | " + INKPRESS_CLI + " call write_file -"}) {
    SCOPED_TRACE(program);
    // Removing the file between runs keeps the second run from passing on the first run's output.
    std::filesystem::remove(dir / "long.md");
    const CliRun run = run_cli(dir, "", false, program);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "null\n");
    EXPECT_EQ(testing::read_bytes(dir / "long.md"), expected);
  }
}

// Folders and files as real disks hold them, through the program as a user
// runs it: each command answers, nothing blocks, and each file is reported
// and rewritten once.
TEST(Cli, HostileFilesAndFolders) {
  namespace fs = std::filesystem;
  testing::TempFolder dir;  // where run_cli keeps the output
  testing::TempFolder tree;
  tree.write("notes/a.md", "ink\nInk and INK\n");
  // The link's target is relative, so alias resolves to notes inside the tree. With the hard link,
  // the same file has three names, yet the search must count it once.
  fs::create_directory_symlink("notes", tree.path() / "alias");
  fs::create_hard_link(tree.path() / "notes/a.md", tree.path() / "hard.md");
  tree.write("odd\xff/b.md", "ink\n");
  // Opening a FIFO for reading would block until a writer appears, so reading it must be refused
  // instead.
  ASSERT_EQ(::mkfifo((tree / "pipe.md").c_str(), 0600), 0);
  tree.write("huge.md", "ink\n");
  // Gives the file a size of 64 GiB (64 << 30 bytes). The search passes over it, and a replace
  // refuses it.
  fs::resize_file(tree.path() / "huge.md", std::uintmax_t{64} << 30);
  tree.write("cafe/c.md", "Un CAFÉ ici et un café\n");
  tree.write("line/d.md", std::string(30000, 'i') + "nk");

  // search_in_files, or replace_in_files when `with` is given, any case.
  auto run = [&](const std::string& folder, const std::string& query, std::optional<std::string> with = {}) {
    Json args = {{"directory", tree / folder},
                 {"options", {{"query", query}, {"case_sensitive", false}, {"whole_word", false},
                              {"extensions", Json::array()}}}};
    if (with) args["replaceText"] = *with;
    return std::string(with ? "call replace_in_files " : "call search_in_files ") + shell_quote(args.dump());
  };
  struct Case {
    std::string name;
    std::string arguments;
    int status;
    std::size_t files, matches;  // in the answer of a search or replace
    std::string err;             // standard error, when the command fails
  };
  // The cases run in order, and the last replace runs after the one in cafe. In the first search,
  // "ink" found case-insensitively gives 3 matches in a.md and one each in b.md and d.md, where
  // the 30000 i's end in "nk": 3 files and 5 matches. For the 30000 occurrences of "i" the answer
  // holds 100 matches.
  const Case cases[] = {
      {"a FIFO is refused, not waited on", "call read_file " + shell_quote(Json{{"path", tree / "pipe.md"}}.dump()), 1,
       0, 0, "Failed to read file '" + tree / "pipe.md" + "': Not a regular file\n"},
      {"a device is refused, not read forever", R"(call read_file '{"path": "/dev/zero"}')", 1, 0, 0,
       "Failed to read file '/dev/zero': Not a regular file\n"},
      // notes/a.md (also alias/a.md and hard.md), odd\xff/b.md and line/d.md;
      // the huge file is passed over.
      {"links, a FIFO, a huge file, a name that is not UTF-8", run("", "ink"), 0, 3, 5, ""},
      {"any case beyond ASCII", run("cafe", "café"), 0, 1, 2, ""},
      {"a long line", run("line", "i"), 0, 1, 100, ""},
      {"replace of each occurrence once", run("cafe", "café", "chocolat"), 0, 1, 2, ""},
      {"replace stops before writing at a file too large",  run("", "ink", "pen"), 1, 0, 0,
       "Failed to read '" + tree / "huge.md" + "': File too large (os error 27)\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const CliRun result = run_cli(dir, c.arguments);
    EXPECT_EQ(result.status, c.status) << result.err;
    if (c.status != 0) {
      // Events come first on standard error; the error text is its last line.
      EXPECT_TRUE(result.err.ends_with(c.err)) << result.err.substr(result.err.size() > 2000 ? result.err.size() - 2000 : 0);
      continue;
    }
    const Json found = Json::parse(result.out);
    std::size_t matches = 0;
    // The answer is an array with one object per file, each holding an array of matches. Matches
    // are summed across files.
    for (const auto& file : found) matches += file.at("matches").size();
    EXPECT_EQ(found.size(), c.files) << result.out.substr(0, 2000);
    EXPECT_EQ(matches, c.matches);
  }
  // Each "café" was replaced once. The failed replace over the whole tree wrote nothing, so a.md
  // and b.md still hold their "ink" and "INK".
  EXPECT_EQ(testing::read_bytes(tree / "cafe/c.md"), "Un chocolat ici et un chocolat\n");
  EXPECT_EQ(testing::read_bytes(tree / "notes/a.md"), "ink\nInk and INK\n");
  EXPECT_EQ(testing::read_bytes(tree / "odd\xff/b.md"), "ink\n");
}

// Also through the search's own program, which its benchmark times: the
// same answer and events, and no commands of other families.
TEST(Cli, WritesEveryEventAsOneJsonLineOnStandardError) {
  testing::TempFolder dir;
  dir.write("notes/a.md", "ink\nmore ink\n");
  const std::string args = R"({"directory": ")" + dir / "notes" +
                           R"(", "options": {"query": "ink", "case_sensitive": true, "whole_word": true, "extensions": []}})";
  for (const std::string program : {INKPRESS_CLI, INKPRESS_SEARCH_CLI}) {
    SCOPED_TRACE(program);
    const CliRun run = run_cli(dir, "call search_in_files " + shell_quote(args), false, program);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(Json::parse(run.out).at(0).at("matches").size(), 2u);

    std::vector<std::string> phases;
    std::size_t start = 0;
    // Every line of standard error must be a complete JSON event with a newline at the end. The
    // phases are collected in order, so a missing, repeated or reordered phase fails the test.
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
  // The search program's table has no read_file, so it answers like any unknown command, with
  // status 1.
  const CliRun other = run_cli(dir, "call read_file '{}'", false, INKPRESS_SEARCH_CLI);
  EXPECT_EQ(other.status, 1);
  EXPECT_EQ(other.err, "Command read_file not found\n");
}

// Dumps the arguments as one line of JSON and quotes it for the shell.
std::string call_args(const Json& args) { return shell_quote(args.dump()); }

TEST(Cli, HostilePathsAndFilesAreAnsweredClearlyAndLoseNothing) {
  namespace fs = std::filesystem;
  testing::TempFolder dir;
  const std::string keep = dir.write("keep/only-this.tmp", "stays");
  const std::string nul_in_keep = dir / "keep" + "\0/only-this.tmp"s;
  const std::string nul_name = dir / "a" + "\0b.md"s;
  std::string cjk;
  // 84 characters of 3 bytes each make 252 bytes, and ".md" brings the name to 255 bytes. That is
  // the usual limit for one name on Linux file systems, though the name is far shorter in
  // characters.
  for (int i = 0; i < 84; ++i) cjk += "长";
  const std::string long_name = dir / (cjk + ".md");
  auto nul_refusal = [](const std::string& command, const std::string& key, const std::string& path) {
    // Json(path).dump() writes the path as a JSON string literal, so the NUL appears in it
    // escaped.
    return "invalid args `" + key + "` for command `" + command + "`: invalid value: string " + Json(path).dump() +
           ", expected a path without NUL characters\n";
  };
  struct Case {
    std::string command;
    Json args;
    int status;
    std::string out;
    std::string err;
  };
  const Case cases[] = {
      {"delete_file", {{"path", nul_in_keep}}, 1, "", nul_refusal("delete_file", "path", nul_in_keep)},
      {"write_file", {{"path", nul_name}, {"content", "x"}}, 1, "", nul_refusal("write_file", "path", nul_name)},
      {"search_in_files",
       {{"directory", nul_in_keep}, {"options", {{"query", "x"}, {"case_sensitive", true}, {"whole_word", false},
                                                 {"extensions", Json::array()}}}},
       1, "", nul_refusal("search_in_files", "directory", nul_in_keep)},
      {"write_file", {{"path", long_name}, {"content", "长文件名"}}, 0, "null\n", ""},
      {"read_file", {{"path", long_name}}, 0, "\"长文件名\"\n", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command + " " + c.args.dump());
    const CliRun run = run_cli(dir, "call " + c.command + " " + call_args(c.args));
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.err, c.err);
  }
  EXPECT_EQ(testing::read_bytes(keep), "stays");
  EXPECT_FALSE(fs::exists(dir.path() / "a"));
}

TEST(Cli, AFileTheUserMayNotWriteKeepsItsContentAndErrorsSayTheirCause) {
  namespace fs = std::filesystem;
  testing::TempFolder dir;
  // The user owns the folder, so the system would let a rename replace the file.
  const fs::path mine = dir.path() / "mine";
  const std::string read_only = dir.write("mine/read-only.md", "keep me");
  const std::string locked = dir.write("locked/inside.md", "");
  // As root, the folder is opened to other users and the file and its folder are given to the user
  // 65534 that run_cli switches to. The user running the CLI then owns both, just as the test user
  // does without root.
  if (::geteuid() == 0) {
    ::chmod(dir.path().c_str(), 0755);
    ASSERT_EQ(::chown(mine.c_str(), 65534, 65534), 0);
    ASSERT_EQ(::chown(read_only.c_str(), 65534, 65534), 0);
  }
  ::chmod(read_only.c_str(), 0444);
  ::chmod((dir.path() / "locked").c_str(), 0);

  const CliRun write = run_cli(dir, "call write_file " + call_args({{"path", read_only}, {"content", "lost"}}), true);
  EXPECT_EQ(write.status, 1);
  EXPECT_EQ(write.err, "Failed to write file '" + read_only + "': Permission denied (os error 13)\n");
  EXPECT_EQ(testing::read_bytes(read_only), "keep me");
  // mine must still hold only read-only.md.
  EXPECT_EQ(std::distance(fs::directory_iterator(mine), fs::directory_iterator{}), 1) << "a temporary file was left";

  const CliRun info = run_cli(dir, "call get_file_info " + call_args({{"path", locked}}), true);
  EXPECT_EQ(info.status, 1);
  EXPECT_EQ(info.err, "Failed to get metadata for '" + locked + "': Permission denied (os error 13)\n");
  ::chmod((dir.path() / "locked").c_str(), 0700);
}

}  // namespace
}  // namespace inkpress
