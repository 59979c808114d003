/*
 * Tests where the recovery folder lives and how it is made. recovery_folder_path picks the folder
 * from a data-folder setting and a home folder. prepare_recovery_folder creates any missing
 * folders for the owner only and returns the path, or an error text that names the path and the
 * system's reason.
 */
#include "shell/common/recovery_folder.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "support/temp_folder.hpp"

namespace inkpress::shell {
namespace {

using testing::TempFolder;

TEST(RecoveryFolderPath, FollowsTheUsersDataFolder) {
  // An absolute data folder is used as given; an unset, empty or relative one falls back to
  // .local/share under the home folder. The last case shows that no home folder is needed when the
  // data folder is absolute.
  const struct {
    const char* data_home;
    const char* home;
    const char* expected;
  } cases[] = {
      {"/data", "/home/ann", "/data/inkpress/recovery"},
      {nullptr, "/home/ann", "/home/ann/.local/share/inkpress/recovery"},
      {"", "/home/ann", "/home/ann/.local/share/inkpress/recovery"},
      {"relative/data", "/home/ann", "/home/ann/.local/share/inkpress/recovery"},
      {"/数据", nullptr, "/数据/inkpress/recovery"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(recovery_folder_path(c.data_home, c.home), c.expected) << (c.data_home ? c.data_home : "(unset)");
}

TEST(PrepareRecoveryFolder, CreatesTheMissingFoldersForTheUserOnly) {
  TempFolder folder;
  const std::string path = folder / "share/inkpress/recovery";
  auto prepared = prepare_recovery_folder(path);
  ASSERT_TRUE(prepared) << prepared.error();
  EXPECT_EQ(*prepared, path);
  struct stat info {};
  ASSERT_EQ(::stat(path.c_str(), &info), 0);
  EXPECT_TRUE(S_ISDIR(info.st_mode));
  // Only the permission bits are compared: 0700 gives the owner read, write and search, and gives
  // group and others nothing.
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  // A second start finds it there.
  EXPECT_TRUE(prepare_recovery_folder(path));
}

TEST(PrepareRecoveryFolder, NamesWhatStandsInTheWay) {
  TempFolder folder;
  // A plain file at share/inkpress makes creating the nested folder fail with the system's
  // not-a-directory error, number 20.
  folder.write("share/inkpress", "a file where the program's folder belongs");
  auto blocked = prepare_recovery_folder(folder / "share/inkpress/recovery");
  ASSERT_FALSE(blocked);
  EXPECT_EQ(blocked.error(), "Failed to create the recovery folder '" + (folder / "share/inkpress/recovery") +
                                 "': " + "Not a directory (os error 20)");

  folder.write("share/recovery", "a file named like the folder");
  auto taken = prepare_recovery_folder(folder / "share/recovery");
  ASSERT_FALSE(taken);
  // Only the prefix is matched here, so the system reason after it is left open.
  EXPECT_NE(taken.error().find("Failed to open the recovery folder '" + (folder / "share/recovery") + "': "),
            std::string::npos)
      << taken.error();
}

}  // namespace
}  // namespace inkpress::shell
