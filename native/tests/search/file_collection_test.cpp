// Which files a search works through, and in what order.

#include "commands/search/file_collection.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "support/temp_folder.hpp"

namespace inkpress::search {
namespace {
namespace fs = std::filesystem;
using testing::TempFolder;

std::set<std::string> names_in(const std::deque<CollectedFile>& files) {
  std::set<std::string> names;
  for (const auto& file : files) names.insert(file.name());
  return names;
}

// The reported paths, in collection order.
std::vector<std::string> texts_of(const std::deque<CollectedFile>& files) {
  std::vector<std::string> texts;
  for (const auto& file : files) texts.push_back(file.text());
  return texts;
}

TEST(FileCollection, ExtensionsCompareLowerCasedNameEndings) {
  TempFolder dir;
  for (const char* name : {"a.md", "B.Md", "readme", "a.mdx", "notes.TXT", "x.md.bak", "ÉTÉ.MD", "md"})
    dir.write(name, "x");
  struct Case {
    std::vector<std::string> extensions;
    std::set<std::string> expected;
  };
  const Case cases[] = {
      {{"MD"}, {"a.md", "B.Md", "ÉTÉ.MD"}},
      {{"md"}, {"a.md", "B.Md", "ÉTÉ.MD"}},
      {{"md", "txt"}, {"a.md", "B.Md", "ÉTÉ.MD", "notes.TXT"}},
      {{".md"}, {}},  // looked for with two dots
      {{"bak"}, {"x.md.bak"}},
      {{}, {"a.md", "B.Md", "readme", "a.mdx", "notes.TXT", "x.md.bak", "ÉTÉ.MD", "md"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.extensions));
    EXPECT_EQ(names_in(collect_files(dir.str(), c.extensions)), c.expected);
  }
}

TEST(FileCollection, GoesDepthFirstAndKeepsTheFolderSpelling) {
  TempFolder dir;
  dir.write("top.md", "");
  dir.write("sub/one.md", "");
  dir.write("sub/deeper/two.md", "");
  dir.write("sub/three.md", "");
  dir.write(".hidden/four.md", "");

  const auto paths = texts_of(collect_files(dir.str() + "/", {}));
  ASSERT_EQ(paths.size(), 5u);
  for (const auto& path : paths) EXPECT_TRUE(path.starts_with(dir.str() + "/")) << path;
  EXPECT_EQ(std::count(paths.begin(), paths.end(), dir.str() + "/sub/deeper/two.md"), 1);
  // A folder's files come together, before whatever follows it in its parent.
  auto in_sub = [&](const std::string& path) { return path.starts_with(dir.str() + "/sub/"); };
  const auto first = std::find_if(paths.begin(), paths.end(), in_sub);
  EXPECT_EQ(std::find_if_not(first, paths.end(), in_sub) - first, 3);

  const fs::path before = fs::current_path();
  fs::current_path(dir.path());
  const auto relative = texts_of(collect_files(".", {"md"}));
  fs::current_path(before);
  EXPECT_EQ(std::set<std::string>(relative.begin(), relative.end()),
            (std::set<std::string>{"./top.md", "./sub/one.md", "./sub/deeper/two.md", "./sub/three.md",
                                   "./.hidden/four.md"}));
}

TEST(FileCollection, FollowsLinksAndTakesEachFileAndFolderOnce) {
  TempFolder dir;
  dir.write("a/file.md", "");
  dir.write("b/other.md", "");
  fs::create_directory_symlink("..", dir.path() / "a" / "up");         // loop through the parent
  fs::create_directory_symlink(dir.path(), dir.path() / "a" / "top");  // loop through an absolute path
  fs::create_directory_symlink(".", dir.path() / "b" / "self");
  fs::create_directory_symlink("../b", dir.path() / "a" / "to_b");    // a second way into b
  fs::create_symlink("file.md", dir.path() / "a" / "link.md");        // a second way to a/file.md
  fs::create_hard_link(dir.path() / "a" / "file.md", dir.path() / "a" / "hard.md");  // and a third
  fs::create_symlink("missing.md", dir.path() / "a" / "broken.md");   // a broken link: skipped
  dir.write("c.md", "");
  fs::create_symlink(dir.path() / "c.md", dir.path() / "b" / "c_link.md");  // outside its folder

  const auto paths = texts_of(collect_files(dir.str(), {}));
  const std::multiset<std::string> found(paths.begin(), paths.end());
  EXPECT_EQ(found.size(), 3u) << ::testing::PrintToString(paths);
  // One name of each file, whichever the listings gave first.
  auto count = [&](std::initializer_list<std::string> names) {
    return std::count_if(names.begin(), names.end(), [&](const std::string& name) { return found.contains(dir / name); });
  };
  EXPECT_EQ(count({"a/file.md", "a/link.md", "a/hard.md"}), 1);
  EXPECT_EQ(count({"b/other.md", "a/to_b/other.md"}), 1);
  EXPECT_EQ(count({"c.md", "b/c_link.md", "a/to_b/c_link.md"}), 1);
}

TEST(FileCollection, NamesThatAreNotUtf8) {
  TempFolder dir;
  dir.write("bad\xff.md", "");           // a file whose name is not text is skipped
  dir.write("dir\xfe/inside.md", "");    // a folder's name is not checked
  const auto files = collect_files(dir.str(), {});
  ASSERT_EQ(files.size(), 1u);
  // Opened by its own bytes, reported with U+FFFD in their place.
  EXPECT_EQ(files[0].path, dir.str() + "/dir\xfe/inside.md");
  EXPECT_EQ(files[0].text(), dir.str() + "/dir\uFFFD/inside.md");
}

TEST(FileCollection, SomethingThatIsNotAFolderHasNoFiles) {
  TempFolder dir;
  const std::string file = dir.write("a.md", "");
  EXPECT_TRUE(collect_files(file, {}).empty());
  EXPECT_TRUE(collect_files(dir / "missing", {}).empty());
}

}  // namespace
}  // namespace inkpress::search
