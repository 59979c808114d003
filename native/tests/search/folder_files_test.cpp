// The folder listing that finding a file by a part of its name works from,
// called by name through the router as the window calls it.

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "commands/command_table.hpp"
#include "lib/router.hpp"
#include "support/calls.hpp"
#include "support/temp_folder.hpp"

namespace inkpress {
namespace {
namespace fs = std::filesystem;
using testing::TempFolder;

class FolderFiles : public ::testing::Test {
 protected:
  // Runs the "list_folder_files" command by name through the router with the given JSON arguments,
  // and waits for its result. A failure comes back as error text in the Result rather than as a
  // throw.
  Result<Json> list(const Json& args) { return testing::call_and_wait(router_, "list_folder_files", args); }

  // The listed paths, in any order: the walk's order is the listing's own.
  std::set<std::string> listed(const Json& args) {
    // Records a non-fatal failure holding the error text. It then returns an empty set, so the
    // caller's comparison fails too instead of reading "files" from an error.
    auto result = list(args);
    EXPECT_TRUE(result.ok()) << result.error();
    if (!result.ok()) return {};
    // Reading the "files" array into a set drops the order, so the expected sets can be written in
    // any order.
    return (*result)["files"].get<std::set<std::string>>();
  }

  // Each test writes its files here. Listed paths are relative to the folder passed as
  // "directory".
  TempFolder dir;

 private:
  NullEventSink events_;
  TaskPool pool_;
  // The router holds on to events_ and pool_. Members are built in declaration order, so these two
  // must stay declared above router_.
  Router router_{command_table(), events_, pool_};
};

TEST_F(FolderFiles, ListsPathsBelowTheFolderWithTheWantedEndings) {
  for (const char* name : {"top.md", "Notes/Plan.MD", "notes/deep/er/idea.markdown", "notes/todo.txt", "a.mdx",
                           "img/cover.png", ".hidden/x.md"})
    dir.write(name, "x");
  // "Notes/Plan.MD" is listed, so endings match without regard to case. "a.mdx" is left out, so
  // the whole ending must match. ".hidden/x.md" is listed, so hidden folders are walked.
  const std::set<std::string> markdown = {"top.md", "Notes/Plan.MD", "notes/deep/er/idea.markdown", ".hidden/x.md"};
  // With no "extensions" key, or an empty array, every file is listed, whatever its ending.
  const std::set<std::string> everything = {"top.md",         "Notes/Plan.MD", "notes/deep/er/idea.markdown",
                                            "notes/todo.txt", "a.mdx",         "img/cover.png",
                                            ".hidden/x.md"};
  const struct {
    Json args;
    std::set<std::string> expected;
  } cases[] = {
      {{{"directory", dir.str()}, {"extensions", {"md", "markdown"}}}, markdown},
      // A folder given with its trailing separator lists the same relative paths.
      {{{"directory", dir.str() + "/"}, {"extensions", {"md", "markdown"}}}, markdown},
      {{{"directory", dir.str()}}, everything},
      {{{"directory", dir.str()}, {"extensions", Json::array()}}, everything},
      {{{"directory", dir / "notes"}, {"extensions", {"txt"}}}, {"todo.txt"}},
  };
  // The trace prints the arguments, so a failing case can be told apart from the others.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.dump());
    EXPECT_EQ(listed(c.args), c.expected);
  }
}

TEST_F(FolderFiles, ListsAFileOnceHoweverManyWaysLeadToIt) {
  dir.write("real/a.md", "x");
  // "alias" leads to the same folder as "real".
  fs::create_directory_symlink(dir.path() / "real", dir.path() / "alias");
  // "real/loop" leads back to the top folder, so a walk that follows links without remembering
  // where it has been would never end.
  fs::create_directory_symlink(dir.path(), dir.path() / "real" / "loop");
  const auto files = listed({{"directory", dir.str()}, {"extensions", {"md"}}});
  ASSERT_EQ(files.size(), 1u);
  // Either path is accepted, since which way reaches the file first depends on the walk's order.
  EXPECT_TRUE(files == std::set<std::string>{"real/a.md"} || files == std::set<std::string>{"alias/a.md"});
}

TEST_F(FolderFiles, LeavesOutFilesWhosePathIsNotText) {
  dir.write("plain.md", "x");
  // The folder name holds a lone byte above 0x7F that is not valid UTF-8. Its file is left out of
  // the listing rather than failing it.
  dir.write("caf\xE9/inside.md", "x");
  EXPECT_EQ(listed({{"directory", dir.str()}}), std::set<std::string>{"plain.md"});
}

TEST_F(FolderFiles, SaysWhenTheFolderIsNoFolder) {
  const auto file = dir.write("file.md", "x");
  const auto missing = dir / "missing";
  // An existing regular file and a missing path give the same error, quoting the path as given.
  for (const auto& path : {file, missing}) {
    auto result = list({{"directory", path}});
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error(), "'" + path + "' is not a directory");
  }
}

}  // namespace
}  // namespace inkpress
