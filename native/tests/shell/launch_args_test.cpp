#include "shell/common/launch_args.hpp"

#include <gtest/gtest.h>

#include "support/temp_folder.hpp"

namespace inkpress::shell {
namespace {

using testing::TempFolder;

TEST(LaunchArgs, AutomationSwitchIsNotAPositionalArgument) {
  const char* argv[] = {"inkpress", "--automation", "notes.md", "other.md"};
  const LaunchArgs args = read_launch_args(4, argv);
  EXPECT_TRUE(args.automation);
  EXPECT_EQ(args.positional, (std::vector<std::string>{"notes.md", "other.md"}));

  const char* plain[] = {"inkpress", "notes.md"};
  EXPECT_FALSE(read_launch_args(2, plain).automation);
}

TEST(LaunchArgs, OnlyAnExistingFirstArgumentWithAMarkdownExtensionIsOpened) {
  TempFolder folder;
  for (const char* name : {"notes.MD", "a.markdown", "b.mdown", "c.Mkd", "d.mkdn", "e.md", "notes.txt", ".md", "md"})
    folder.write(name, "");
  std::filesystem::create_directory(folder.path() / "folder.md");

  struct Case {
    std::vector<std::string> positional;
    std::optional<std::string> opened;
  };
  const std::string notes = folder / "notes.MD";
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
  for (const auto& c : cases)
    EXPECT_EQ(markdown_file_argument(c.positional), c.opened)
        << (c.positional.empty() ? "(none)" : c.positional.front());
}

}  // namespace
}  // namespace inkpress::shell
