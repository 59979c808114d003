/*
 * Tests the launch argument helpers: read_launch_args separates the program's own switches from
 * positional arguments, help_text and version_text build the texts for --help and --version, and
 * markdown_file_argument picks the file to open from the positional arguments, optionally
 * resolving a relative one against a given folder.
 */
#include "shell/common/launch_args.hpp"

#include <gtest/gtest.h>

#include "support/temp_folder.hpp"

namespace inkpress::shell {
namespace {

using testing::TempFolder;

TEST(LaunchArgs, TheProgramsOwnSwitchesAreNotPositionalArguments) {
  const char* argv[] = {"inkpress", "--automation", "notes.md", "--new-window", "other.md"};
  // argc counts the program name; --automation and --new-window are taken out wherever they stand,
  // and positional keeps the remaining order.
  const LaunchArgs args = read_launch_args(5, argv);
  EXPECT_TRUE(args.automation);
  EXPECT_TRUE(args.new_window);
  EXPECT_FALSE(args.help || args.version);
  EXPECT_EQ(args.positional, (std::vector<std::string>{"notes.md", "other.md"}));

  const char* plain[] = {"inkpress", "notes.md"};
  const LaunchArgs none = read_launch_args(2, plain);
  EXPECT_FALSE(none.automation || none.new_window || none.help || none.version);

  struct Case {
    std::vector<std::string> arguments;
    bool help, version;
  };
  // The vector form has no program name in front; -h also means help, a switch after a file still
  // counts, and --helpful.md is a file name because only whole switches match.
  for (const Case& c : {Case{{"--help"}, true, false}, Case{{"-h", "notes.md"}, true, false},
                        Case{{"notes.md", "--version"}, false, true}, Case{{"--display", ":1", "--version"}, false, true},
                        Case{{"--helpful.md"}, false, false}}) {
    const LaunchArgs read = read_launch_args(c.arguments);
    EXPECT_EQ(read.help, c.help) << c.arguments.front();
    EXPECT_EQ(read.version, c.version) << c.arguments.front();
  }
}

TEST(LaunchArgs, HelpNamesTheOptionsTheFileAndTheUsersFolders) {
  // The data folder comes first and the cache folder second; the help must list each folder, plus
  // the recovery folder and the log file inside them, each on its own line.
  const std::string help = help_text("/home/u/.local/share/inkpress", "/tmp/cache/inkpress");
  for (const char* part : {"[FILE]", "--new-window", "--version", "--help", " /home/u/.local/share/inkpress\n",
                           " /home/u/.local/share/inkpress/recovery\n", " /tmp/cache/inkpress\n",
                           " /tmp/cache/inkpress/inkpress.log\n"})
    EXPECT_NE(help.find(part), std::string::npos) << part;
  EXPECT_EQ(version_text("1.2.3"), "inkpress 1.2.3\n");
}

TEST(LaunchArgs, OnlyAnExistingFirstArgumentWithAMarkdownExtensionIsOpened) {
  TempFolder folder;
  // Mixed-case extensions are written to show that the check ignores case.
  for (const char* name : {"notes.MD", "a.markdown", "b.mdown", "c.Mkd", "d.mkdn", "e.md", "notes.txt", ".md", "md"})
    folder.write(name, "");
  std::filesystem::create_directory(folder.path() / "folder.md");

  struct Case {
    std::vector<std::string> positional;
    std::optional<std::string> opened;
  };
  const std::string notes = folder / "notes.MD";
  // Accepted extensions are md, markdown, mdown, mkd and mkdn in any case, and the entry must
  // exist.
  const Case cases[] = {
      {{}, std::nullopt},
      {{notes}, notes},
      {{folder / "a.markdown"}, folder / "a.markdown"},
      {{folder / "b.mdown"}, folder / "b.mdown"},
      {{folder / "c.Mkd"}, folder / "c.Mkd"},
      {{folder / "d.mkdn"}, folder / "d.mkdn"},
      {{folder / "folder.md"}, folder / "folder.md"},  // any existing entry
      {{folder / "notes.txt"}, std::nullopt},
      {{folder / "missing.md"}, std::nullopt},
      {{folder / ".md"}, std::nullopt},  // a leading dot starts the name, not an extension
      {{folder / "md"}, std::nullopt},
      {{folder / "e.md", notes}, folder / "e.md"},  // only the first is looked at
      {{folder / "notes.txt", notes}, std::nullopt},
      // As given: neither made absolute nor normalised.
      {{folder.str() + "/./notes.MD"}, folder.str() + "/./notes.MD"},
  };
  // The case with no arguments is printed as (none), since it has no front.
  for (const auto& c : cases)
    EXPECT_EQ(markdown_file_argument(c.positional), c.opened)
        << (c.positional.empty() ? "(none)" : c.positional.front());
}

TEST(LaunchArgs, AStartHandedOverTakesARelativeFileFromItsOwnFolder) {
  TempFolder folder;
  folder.write("notes.md", "");
  folder.write("sub/inner.md", "");
  // A folder expected not to exist, so a relative name found only there cannot be opened.
  const std::string elsewhere = "/nonexistent-folder";
  struct Case {
    std::string given, from;
    std::optional<std::string> opened;
  };
  // With a starting folder, a relative name is looked up as folder/name and returned joined that
  // way; an absolute name ignores the folder.
  const Case cases[] = {
      {"notes.md", folder.str(), folder / "notes.md"},
      {"sub/inner.md", folder.str(), folder / "sub/inner.md"},
      {"notes.md", elsewhere, std::nullopt},                // not in the starting process's folder
      {folder / "notes.md", elsewhere, folder / "notes.md"},  // absolute: the folder does not count
      {"missing.md", folder.str(), std::nullopt},
  };
  for (const auto& c : cases)
    EXPECT_EQ(markdown_file_argument({c.given}, c.from), c.opened) << c.given << " from " << c.from;
}

}  // namespace
}  // namespace inkpress::shell
