// Pictures added beside a document: a name of their own, never a file written over.

#include "commands/assets/new_files.hpp"

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>

#include <filesystem>
#include <set>
#include <string>

#include "commands/command_table.hpp"
#include "lib/base64.hpp"
#include "lib/event_sink.hpp"
#include "lib/router.hpp"
#include "lib/task_pool.hpp"
#include "support/calls.hpp"
#include "support/temp_folder.hpp"

namespace inkpress::assets {
namespace {
namespace fs = std::filesystem;
using testing::read_bytes;
using testing::TempFolder;

// Collects the bare names of the folder's direct entries without recursing. A test can then
// compare a folder's whole content as one set and see any extra entry, such as a leftover
// temporary file.
std::set<std::string> names_in(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

TEST(NewFiles, TakeTheFirstFreeNumberedNameAndWriteOverNothing) {
  TempFolder dir;
  const std::string assets = dir / "assets";
  dir.write("assets/photo.png", "first");
  dir.write("assets/photo-2.png", "second");
  dir.write("assets/README", "notes");

  struct Case {
    std::string wanted;
    std::string bytes;
    std::string given;
  };
  // The cases run in order against one folder, and each sees the files the earlier ones made.
  // photo.png and photo-2.png exist, so photo.png first gets photo-3.png and then photo-4.png.
  // README has no extension, so the number goes on the end. For archive.tar.gz the number goes
  // before the last extension only, which gives archive.tar-2.gz.
  for (const Case& c : {Case{"chart.svg", "<svg/>", "chart.svg"}, Case{"photo.png", "third", "photo-3.png"},
                        Case{"photo.png", "fourth", "photo-4.png"}, Case{"README", "more", "README-2"},
                        Case{"archive.tar.gz", "tar", "archive.tar.gz"}, Case{"archive.tar.gz", "tar2", "archive.tar-2.gz"}}) {
    // The result holds only the chosen file name, not a path, so the test joins it to the folder
    // itself.
    auto written = write_new_file(assets, c.wanted, c.bytes);
    ASSERT_TRUE(written.ok()) << written.error();
    EXPECT_EQ(*written, c.given) << c.wanted;
    EXPECT_EQ(read_bytes(fs::path(assets) / c.given), c.bytes) << c.wanted;
  }
  // The files that existed before keep their first bytes, so no numbered write replaced one of
  // them.
  EXPECT_EQ(read_bytes(fs::path(assets) / "photo.png"), "first");
  EXPECT_EQ(read_bytes(fs::path(assets) / "photo-2.png"), "second");
  EXPECT_EQ(read_bytes(fs::path(assets) / "README"), "notes");
  // Nothing else, no temporary file, is left in the folder.
  EXPECT_EQ(names_in(assets), (std::set<std::string>{"photo.png", "photo-2.png", "photo-3.png", "photo-4.png", "README",
                                                     "README-2", "chart.svg", "archive.tar.gz", "archive.tar-2.gz"}));
}

TEST(NewFiles, AFolderOrALinkOfTheNameIsPassedBy) {
  TempFolder dir;
  fs::create_directories(dir.path() / "assets" / "shot.png");
  fs::create_symlink(dir / "elsewhere.png", dir.path() / "assets" / "shot-2.png");

  auto written = write_new_file(dir / "assets", "shot.png", "bytes");
  ASSERT_TRUE(written.ok()) << written.error();
  EXPECT_EQ(*written, "shot-3.png");
  EXPECT_FALSE(fs::exists(dir.path() / "elsewhere.png"));
}

TEST(NewFiles, CopiesMakeTheFolderAndKeepEveryByte) {
  TempFolder dir;
  std::string bytes;
  // Every byte value from 0 to 255, including NUL and the high bytes, so any text conversion or
  // early stop at a NUL would change the result.
  for (int i = 0; i < 256; ++i) bytes += static_cast<char>(i);
  const std::string source = dir.write("pictures/My Photo.png", bytes);

  // notes/assets does not exist yet, so the copy must create both levels of folders. The name
  // keeps its space unchanged.
  auto copied = copy_file_into_folder(source, dir / "notes/assets", "My Photo.png");
  ASSERT_TRUE(copied.ok()) << copied.error();
  EXPECT_EQ(*copied, "My Photo.png");
  EXPECT_EQ(read_bytes(dir.path() / "notes/assets/My Photo.png"), bytes);
  EXPECT_EQ(read_bytes(source), bytes);

  // The same bytes arrive as Base64 text and are decoded. Because My Photo.png is now taken, the
  // name gets a number before its extension.
  auto written = write_file_into_folder(base64_encode(bytes), dir / "notes/assets", "My Photo.png");
  ASSERT_TRUE(written.ok()) << written.error();
  EXPECT_EQ(*written, "My Photo-2.png");
  EXPECT_EQ(read_bytes(dir.path() / "notes/assets/My Photo-2.png"), bytes);
}

TEST(NewFiles, FailuresSayWhatFailedAndWhereAndLeaveNothingBehind) {
  TempFolder dir;
  const std::string assets = dir / "assets";
  dir.write("assets/kept.png", "kept");
  dir.write("file", "not a folder");

  struct Case {
    Result<std::string> result;
    std::string error;
  };
  // Each call runs while the array is built, in the order listed, and the results are checked
  // afterwards. The three invalid names are refused before anything is written. For file/assets
  // the parent is a regular file, so creating the folder fails with ENOTDIR.
  const Case cases[] = {
      {copy_file_into_folder(dir / "missing.png", assets, "missing.png"),
       "Failed to read file '" + (dir / "missing.png") + "': No such file or directory (os error 2)"},
      {write_new_file(assets, "../outside.png", "x"), "Invalid file name '../outside.png'"},
      {write_new_file(assets, "..", "x"), "Invalid file name '..'"},
      {write_new_file(assets, "", "x"), "Invalid file name ''"},
      {write_file_into_folder("not base64!", assets, "pasted.png"),
       "Failed to write 'pasted.png': the data is not Base64 text"},
      {write_new_file(dir / "file/assets", "a.png", "x"),
       "Failed to create directory '" + (dir / "file/assets") + "': Not a directory (os error 20)"},
  };
  for (const Case& c : cases) {
    ASSERT_FALSE(c.result.ok());
    EXPECT_EQ(c.result.error(), c.error);
  }
  // The folder holds only what was there before, so no failed call left a partial or temporary
  // file behind.
  EXPECT_EQ(names_in(assets), std::set<std::string>{"kept.png"});
  EXPECT_FALSE(fs::exists(dir.path() / "outside.png"));
}

TEST(NewFiles, AReadOnlyFolderIsRefusedWithTheSystemsReason) {
  // Root ignores permission bits, so the write would succeed and the test could not see the
  // refusal.
  if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
  TempFolder dir;
  fs::create_directory(dir.path() / "assets");
  ::chmod((dir.path() / "assets").c_str(), 0555);
  // Write access is restored before any assertion can return early, so the folder is left writable
  // even when the test fails.
  auto written = write_new_file(dir / "assets", "a.png", "x");
  ::chmod((dir.path() / "assets").c_str(), 0755);
  ASSERT_FALSE(written.ok());
  EXPECT_EQ(written.error(), "Failed to write 'a.png' into '" + (dir / "assets") + "': Permission denied (os error 13)");
}

TEST(NewFiles, AFullDiskLeavesNoPartOfThePicture) {
  TempFolder dir;
  const fs::path small = dir.path() / "small";
  fs::create_directory(small);
  // A 64 KiB tmpfs cannot hold the 1 MiB payload (1 << 20 bytes), so the write must run out of
  // space partway through.
  if (::mount("tmpfs", small.c_str(), "tmpfs", 0, "size=64k") != 0) GTEST_SKIP() << "mounting a small tmpfs needs root";
  // The guard is declared after dir, so it is destroyed first. The tmpfs is therefore unmounted on
  // any exit, including a failed ASSERT, before the temporary folder is removed.
  struct Unmount {
    std::string path;
    ~Unmount() { ::umount(path.c_str()); }
  } unmount{small.string()};

  auto written = write_new_file(small.string(), "big.png", std::string(1 << 20, 'x'));
  ASSERT_FALSE(written.ok());
  EXPECT_EQ(written.error(), "Failed to write 'big.png' into '" + small.string() + "': No space left on device (os error 28)");
  // The part written before the disk filled is gone, and no temporary file remains.
  EXPECT_TRUE(names_in(small).empty());
}

TEST(NewFiles, AreCommandsOfTheCore) {
  TempFolder dir;
  const std::string source = dir.write("a.png", "png bytes");
  NullEventSink events;
  TaskPool pool;
  // The same operations are reached through the router by command name, as the interface calls
  // them. Each answer is a JSON string holding the chosen file name.
  Router router(command_table(), events, pool);
  auto copied = testing::call_and_wait(router, "copy_file_into_folder",
                                       {{"sourcePath", source}, {"folder", dir / "assets"}, {"fileName", "a.png"}});
  ASSERT_TRUE(copied.ok()) << copied.error();
  EXPECT_EQ(*copied, Json("a.png"));
  auto written = testing::call_and_wait(
      router, "write_file_into_folder", {{"data", base64_encode("pasted")}, {"folder", dir / "assets"}, {"fileName", "a.png"}});
  ASSERT_TRUE(written.ok()) << written.error();
  EXPECT_EQ(*written, Json("a-2.png"));
  EXPECT_EQ(read_bytes(dir.path() / "assets/a-2.png"), "pasted");

  // A NUL byte would end the path early when it reaches the system.
  const std::string truncated = source + std::string(1, '\0') + "/ignored";
  auto refused = testing::call_and_wait(router, "copy_file_into_folder",
                                        {{"sourcePath", truncated}, {"folder", dir / "assets"}, {"fileName", "b.png"}});
  ASSERT_FALSE(refused.ok());
  EXPECT_NE(refused.error().find("expected a path without NUL characters"), std::string::npos) << refused.error();
  EXPECT_FALSE(fs::exists(dir.path() / "assets/b.png"));
}

}  // namespace
}  // namespace inkpress::assets
