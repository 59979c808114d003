// The nine file commands, called by name through the router as every caller does.

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <filesystem>
#include <future>
#include <optional>
#include <set>
#include <string>

#include "commands/command_table.hpp"
#include "lib/router.hpp"
#include "support/calls.hpp"
#include "support/temp_folder.hpp"

namespace inkpress {
namespace {
namespace fs = std::filesystem;
using testing::read_bytes;
using testing::TempFolder;
using namespace std::string_literals;

// The names in a folder, to see that a write left nothing behind.
std::set<std::string> names_in(const fs::path& folder) {
  std::set<std::string> names;
  // The names go into a set, so the comparison ignores directory order. A leftover temporary or
  // backup file would show up as an extra name and fail the equality checks that use this.
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

// Each test gets a fresh TempFolder and its own router built from the full command_table. Commands
// are reached only by name, so their arguments go through the same decoding and error wrapping a
// real caller sees.
class FileCommands : public ::testing::Test {
 protected:
  // The answer comes from testing::call_and_wait, so each check sees the router's result for this
  // one call, whatever run mode the command has.
  Result<Json> call(const std::string& name, const Json& args) { return testing::call_and_wait(router_, name, args); }

  // A case expects success when value is set and failure when it is empty. error is compared only
  // in the failure branch, so successful cases pass an empty string there.
  struct Case {
    std::string command;
    Json args;
    std::optional<Json> value;  // expected value, or
    std::string error;          // expected error text
  };

  // Cases run in list order against the same folder, so a later case may rely on files an earlier
  // one made. An ASSERT here returns from check only. The remaining cases of that list are
  // skipped, but the test body goes on.
  void check(const std::vector<Case>& cases) {
    for (const auto& c : cases) {
      // Many cases share one loop, so each failure is tagged with the command and its arguments.
      SCOPED_TRACE(c.command + " " + c.args.dump());
      auto result = call(c.command, c.args);
      if (c.value) {
        ASSERT_TRUE(result.ok()) << result.error();
        EXPECT_EQ(*result, *c.value);
      } else {
        // On an unexpected success, the returned value is printed to show what the command did.
        ASSERT_FALSE(result.ok()) << result->dump();
        EXPECT_EQ(result.error(), c.error);
      }
    }
  }

  TempFolder dir;

 private:
  NullEventSink events_;
  TaskPool pool_;
  // Members are constructed in declaration order, so events_ and pool_ already exist when router_
  // takes them. They are also destroyed after it.
  Router router_{command_table(), events_, pool_};
};

TEST_F(FileCommands, ReadingGivesTheBytesAsStoredOrSaysWhy) {
  // The leading non-ASCII bytes and the CRLF line ends must come back exactly, showing that
  // neither read command strips or converts anything.
  const auto crlf = dir.write("crlf.md", "\xEF\xBB\xBFline\r\nnext\r\n");
  const auto empty = dir.write("empty.md", "");
  // The byte after "caf" is not valid UTF-8 on its own, so both reads must fail instead of
  // substituting characters.
  const auto latin1 = dir.write("latin1.txt", "caf\xE9");
  const auto missing = dir / "missing.md";
  // Neither waits for a writer nor reads without end.
  const auto fifo = dir / "fifo.md";
  // mkfifo returns 0 on success. The ASSERT ends the test here if the FIFO could not be made,
  // since two cases below depend on it.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // /dev/zero is a character device that never reaches end of file, so it must be refused with the
  // same text as the FIFO.
  const std::string zero = "/dev/zero";
  // Both read commands are held to the same cases and the same error texts, except for the command
  // name in the missing-key message.
  for (const char* command : {"read_file", "read_file_content"}) {
    check({
        {command, {{"path", crlf}}, Json("\xEF\xBB\xBFline\r\nnext\r\n"), ""},
        {command, {{"path", empty}}, Json(""), ""},
        {command, {{"path", latin1}}, {}, "Failed to read file '" + latin1 + "': stream did not contain valid UTF-8"},
        {command, {{"path", missing}}, {}, "Failed to read file '" + missing + "': No such file or directory (os error 2)"},
        {command, {{"path", dir.str()}}, {}, "Failed to read file '" + dir.str() + "': Is a directory (os error 21)"},
        {command, {{"path", fifo}}, {}, "Failed to read file '" + fifo + "': Not a regular file"},
        {command, {{"path", zero}}, {}, "Failed to read file '" + zero + "': Not a regular file"},
        {command, Json::object(), {}, std::string("command ") + command + " missing required key path"},
    });
  }
}

TEST_F(FileCommands, WriteFileCreatesParentsAndWriteFileContentDoesNot) {
  const auto nested = dir / "a/b/c.md";
  // write_file_content fails first because a/b does not exist yet. write_file then creates a/b and
  // writes the file.
  check({
      {"write_file_content", {{"path", nested}, {"content", "x"}}, {},
       "Failed to write file '" + nested + "': No such file or directory (os error 2)"},
      {"write_file", {{"path", nested}, {"content", "# 标题\n"}}, Json(nullptr), ""},
  });
  EXPECT_EQ(read_bytes(nested), "# 标题\n");
  // This write_file_content succeeds only because write_file made the folders above. It overwrites
  // the earlier text in full.
  check({{"write_file_content", {{"path", nested}, {"content", "second"}}, Json(nullptr), ""}});
  EXPECT_EQ(read_bytes(nested), "second");

  // A regular file named plain sits where write_file would need a folder, so creating plain/x
  // fails. The check after the list shows that the failed attempt left this file's bytes alone.
  const auto blocker = dir.write("plain", "a file, not a folder");
  // An integer content is rejected while decoding arguments, with the key and the command named,
  // before any file is touched.
  check({
      {"write_file", {{"path", dir / "plain/x/y.md"}, {"content", "x"}}, {},
       "Failed to create directory: Not a directory (os error 20)"},
      {"write_file", {{"path", dir.str()}, {"content", "x"}}, {},
       "Failed to write file '" + dir.str() + "': Is a directory (os error 21)"},
      {"write_file", {{"path", nested}, {"content", 3}}, {},
       "invalid args `content` for command `write_file`: invalid type: integer `3`, expected a string"},
  });
  EXPECT_EQ(read_bytes(blocker), "a file, not a folder");
}

TEST_F(FileCommands, WritesKeepPermissionsFollowLinksAndLeaveNoTemporaryFiles) {
  const auto target = dir.write("real.md", "old");
  ::chmod(target.c_str(), 0640);
  const auto link = dir / "link.md";
  // The link target is relative, so it resolves against dir.
  fs::create_symlink("real.md", link);

  check({{"write_file", {{"path", link}, {"content", "new"}}, Json(nullptr), ""}});

  // The link must still be a link and the new bytes must be in real.md, so the write went through
  // the link rather than replacing it.
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(read_bytes(target), "new");
  struct stat info {};
  ASSERT_EQ(::stat(target.c_str(), &info), 0);
  // Masking with 07777 keeps the permission, setuid, setgid and sticky bits and drops the file
  // type bits.
  EXPECT_EQ(info.st_mode & 07777, 0640u);
  // Exactly the two starting names remain, so no temporary or backup file is left.
  EXPECT_EQ(names_in(dir.path()), (std::set<std::string>{"link.md", "real.md"}));
}

TEST_F(FileCommands, NamesUpToTheFileSystemsLimitCanBeWrittenAndRewritten) {
  std::string cjk;  // 3 bytes a character
  // 84 characters of 3 bytes each is 252 bytes; with ".md" the name is 255.
  for (int i = 0; i < 84; ++i) cjk += "字";
  const std::string longest = cjk + ".md";                  // 255 bytes, the most ext4 and tmpfs take
  // 240 + 3 = 243 bytes. Adding 16 gives 259, over the 255 limit, yet both writes below must still
  // succeed.
  const std::string ascii = std::string(240, 'n') + ".md";  // too long once a temporary name adds 16 bytes
  for (const auto& name : {longest, ascii}) {
    SCOPED_TRACE(name.size());
    const auto path = dir / name;
    check({{"write_file", {{"path", path}, {"content", "first"}}, Json(nullptr), ""},
           {"write_file_content", {{"path", path}, {"content", "second"}}, Json(nullptr), ""}});
    EXPECT_EQ(read_bytes(path), "second");
    // Only the target name is present, so neither write left anything beside it.
    EXPECT_EQ(names_in(dir.path()), std::set<std::string>{name});
    // The name is removed so the next round starts from an empty folder, as its set comparison
    // requires.
    fs::remove(path);
  }
  // 256 bytes is one over the limit, so the system's name-too-long error must come back unchanged
  // inside the write message.
  const std::string too_long = dir / (std::string(256, 'x'));
  check({{"write_file", {{"path", too_long}, {"content", "x"}}, {},
          "Failed to write file '" + too_long + "': File name too long (os error 36)"}});
}

TEST_F(FileCommands, ARewrittenFileKeepsItsExtendedAttributesAndAccessList) {
  const auto file = dir.write("shared.md", "old");
  // A user attribute is set first. On file systems that refuse it, the whole test is skipped
  // rather than failed.
  if (::setxattr(file.c_str(), "user.inkpress.origin", "lab", 3, 0) != 0)
    GTEST_SKIP() << "this file system takes no user attributes";
  // An access control list granting user 4242 read and write: owner rw-,
  // user 4242 rw-, group r--, mask rw-, others ---.
  struct Entry {
    std::uint16_t tag, permissions;
    std::uint32_t id;
  };
  const std::uint32_t version = 2;
  const Entry entries[] = {{0x01, 6, ~0u}, {0x02, 6, 4242}, {0x04, 4, ~0u}, {0x10, 6, ~0u}, {0x20, 0, ~0u}};
  // The blob is the version word followed by the entry array, each copied as raw host-order bytes.
  std::string acl(reinterpret_cast<const char*>(&version), sizeof version);
  acl.append(reinterpret_cast<const char*>(entries), sizeof entries);
  // has_acl records whether the access list could be set at all. The access list is compared only
  // in that case, while the user attribute is always checked.
  const bool has_acl = ::setxattr(file.c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0) == 0;
  // The helper returns the stored bytes, or "(none)" when getxattr fails, so a lost attribute
  // shows as a mismatch instead of an error. A value over 256 bytes also reads as "(none)".
  auto attribute = [&file](const char* name) {
    char value[256];
    const ssize_t size = ::getxattr(file.c_str(), name, value, sizeof value);
    return size < 0 ? std::string("(none)") : std::string(value, static_cast<std::size_t>(size));
  };
  // The value is read back before the write, so the later comparison is against what the file
  // system stored, not against the blob passed in.
  const std::string acl_before = attribute("system.posix_acl_access");

  check({{"write_file", {{"path", file}, {"content", "new"}}, Json(nullptr), ""}});

  EXPECT_EQ(read_bytes(file), "new");
  EXPECT_EQ(attribute("user.inkpress.origin"), "lab");
  if (has_acl) {
    EXPECT_EQ(attribute("system.posix_acl_access"), acl_before);
  }
}

TEST_F(FileCommands, AWriteThatRunsOutOfSpaceLeavesTheOldContent) {
  const fs::path small = dir.path() / "small";
  fs::create_directory(small);
  // Mounting needs privileges, and without them the test is skipped. With a 64k limit, the 1 << 20
  // = 1048576-byte write below cannot fit.
  if (::mount("tmpfs", small.c_str(), "tmpfs", 0, "size=64k") != 0)
    GTEST_SKIP() << "mounting a small tmpfs needs root";
  // Its destructor unmounts when the test body ends, including after an ASSERT returns early.
  struct Unmount {
    std::string path;
    ~Unmount() { ::umount(path.c_str()); }
  } unmount{small.string()};

  const auto file = (small / "doc.md").string();
  const std::string old_content = "# The old text\n\nstays whole.\n";
  // This first write must fit. It sets the content that the failing write may not damage.
  check({{"write_file", {{"path", file}, {"content", old_content}}, Json(nullptr), ""}});
  check({{"write_file", {{"path", file}, {"content", std::string(1 << 20, 'x')}}, {},
          "Failed to write file '" + file + "': No space left on device (os error 28)"}});

  EXPECT_EQ(read_bytes(file), old_content);
  // One entry, doc.md, so the partial data neither replaced the file nor stayed behind under
  // another name.
  EXPECT_EQ(std::distance(fs::directory_iterator(small), fs::directory_iterator{}), 1);
}

TEST_F(FileCommands, ListDirectoryDescribesEveryEntry) {
  dir.write("Report.MD", "12345");
  dir.write(".gitignore", "");
  dir.write("sub/inner.md", "");
  // The link points to a folder, to show how entries reached through a link are reported.
  fs::create_directory_symlink("sub", dir.path() / "sub-link");

  auto listed = call("list_directory", {{"path", dir.str()}});
  ASSERT_TRUE(listed.ok()) << listed.error();
  std::map<std::string, Json> by_name;
  // Entries are keyed by name because listing order is not checked. A repeated name would collapse
  // and fail the size check.
  for (const auto& entry : *listed) by_name[entry["name"]] = entry;
  // The four are Report.MD, .gitignore, sub and sub-link. inner.md is inside sub, so the listing
  // does not recurse.
  ASSERT_EQ(by_name.size(), 4u);

  const Json& report = by_name["Report.MD"];
  std::vector<std::string> keys;
  for (const auto& item : report.items()) keys.push_back(item.key());
  // The keys are compared as a sequence, so their order is checked as well as their set.
  EXPECT_EQ(keys, (std::vector<std::string>{"name", "path", "is_directory", "is_file", "extension", "size",
                                            "modified_at", "created_at"}));
  EXPECT_EQ(report["path"], dir / "Report.MD");
  // The extension keeps its case. A name whose only dot is the leading one, as in .gitignore, has
  // an empty extension.
  EXPECT_EQ(report["extension"], "MD");
  EXPECT_EQ(report["size"], 5);
  EXPECT_EQ(report["is_file"], true);
  EXPECT_TRUE(report["modified_at"].get<std::string>().ends_with("+00:00"));
  EXPECT_EQ(by_name[".gitignore"]["extension"], "");
  EXPECT_EQ(by_name["sub"]["is_directory"], true);
  EXPECT_EQ(by_name["sub-link"]["is_directory"], true);
  // sub-link reports the folder it points to: is_directory true, is_file false.
  EXPECT_EQ(by_name["sub-link"]["is_file"], false);

  const auto file = dir / "Report.MD";
  const auto missing = dir / "nowhere";
  fs::create_directory(dir.path() / "empty");
  // An empty folder gives an empty array. A regular file and a missing path both get the same
  // not-a-directory text.
  check({
      {"list_directory", {{"path", dir / "empty"}}, Json::array(), ""},
      {"list_directory", {{"path", file}}, {}, "'" + file + "' is not a directory"},
      {"list_directory", {{"path", missing}}, {}, "'" + missing + "' is not a directory"},
  });
}

TEST_F(FileCommands, CreateRenameAndDelete) {
  const auto deep = dir / "x/y/z";
  const auto old_file = dir.write("old.md", "moved");
  const auto existing = dir.write("existing.md", "replaced");
  const auto file = dir.write("plain", "");
  const auto missing = dir / "missing.md";
  // Creating an existing folder succeeds again, and missing parents are made. rename_file onto an
  // existing file replaces it. A missing newPath is reported under that exact key name.
  check({
      {"create_directory", {{"path", deep}}, Json(nullptr), ""},
      {"create_directory", {{"path", deep}}, Json(nullptr), ""},
      {"create_directory", {{"path", file + "/sub"}}, {},
       "Failed to create directory '" + file + "/sub': Not a directory (os error 20)"},
      {"rename_file", {{"oldPath", old_file}, {"newPath", existing}}, Json(nullptr), ""},
      {"rename_file", {{"oldPath", missing}, {"newPath", existing}}, {},
       "Failed to rename '" + missing + "' to '" + existing + "': No such file or directory (os error 2)"},
      {"rename_file", {{"oldPath", existing}}, {}, "command rename_file missing required key newPath"},
  });
  EXPECT_TRUE(fs::is_directory(deep));
  EXPECT_FALSE(fs::exists(old_file));
  // existing.md now holds the text old.md had, so the rename replaced the file that was there.
  EXPECT_EQ(read_bytes(existing), "moved");

  // A file deep inside x makes it non-empty, so the delete below must remove a whole tree.
  dir.write("x/y/z/deep.md", "");
  check({
      {"delete_file", {{"path", dir / "x"}}, Json(nullptr), ""},
      {"delete_file", {{"path", existing}}, Json(nullptr), ""},
      {"delete_file", {{"path", missing}}, {},
       "Failed to delete file '" + missing + "': No such file or directory (os error 2)"},
  });
  EXPECT_FALSE(fs::exists(dir.path() / "x"));
  EXPECT_FALSE(fs::exists(existing));
}

TEST_F(FileCommands, APathHoldingANulByteIsRefusedAndNothingIsTouched) {
  // The system would read each of these paths only up to the NUL: "keep",
  // "a" and "made" are what a command would act on.
  const auto keep = dir.write("keep/only-this.tmp", "stays");
  // Because / binds tighter than +, the path is built first and then joined with a std::string.
  // The s suffix keeps the bytes after the NUL, whereas a plain literal would end at it.
  const std::string in_keep = dir / "keep" + "\0/only-this.tmp"s;
  const std::string a_b = dir / "a" + "\0b.md"s;
  const std::string made = dir / "made" + "\0/sub"s;
  // dump() gives the path in its JSON-quoted form, which is how the refusal message shows it.
  auto refusal = [](const std::string& command, const std::string& key, const std::string& path) {
    return "invalid args `" + key + "` for command `" + command + "`: invalid value: string " + Json(path).dump() +
           ", expected a path without NUL characters";
  };
  // Every command that takes a path is tried, and rename_file with the NUL in either key. The
  // refusal names the key that held it.
  check({
      {"delete_file", {{"path", in_keep}}, {}, refusal("delete_file", "path", in_keep)},
      {"write_file", {{"path", a_b}, {"content", "x"}}, {}, refusal("write_file", "path", a_b)},
      {"write_file_content", {{"path", a_b}, {"content", "x"}}, {}, refusal("write_file_content", "path", a_b)},
      {"create_directory", {{"path", made}}, {}, refusal("create_directory", "path", made)},
      {"rename_file", {{"oldPath", in_keep}, {"newPath", dir / "moved"}}, {}, refusal("rename_file", "oldPath", in_keep)},
      {"rename_file", {{"oldPath", keep}, {"newPath", a_b}}, {}, refusal("rename_file", "newPath", a_b)},
      {"read_file", {{"path", in_keep}}, {}, refusal("read_file", "path", in_keep)},
      {"list_directory", {{"path", in_keep}}, {}, refusal("list_directory", "path", in_keep)},
      {"get_file_info", {{"path", in_keep}}, {}, refusal("get_file_info", "path", in_keep)},
  });
  // Had any command acted on the text before the NUL, keep would be changed, or a, made or moved
  // would now exist.
  EXPECT_EQ(read_bytes(keep), "stays");
  EXPECT_FALSE(fs::exists(dir.path() / "a"));
  EXPECT_FALSE(fs::exists(dir.path() / "made"));
  EXPECT_FALSE(fs::exists(dir.path() / "moved"));
  // Content is not a path: a NUL in it is written like any other byte.
  check({{"write_file", {{"path", dir / "nul.bin"}, {"content", "a\0b"s}}, Json(nullptr), ""}});
  // All three bytes, the NUL included, come back unchanged.
  EXPECT_EQ(read_bytes(dir / "nul.bin"), "a\0b"s);
}

TEST_F(FileCommands, GetFileInfo) {
  const auto file = dir.write("notes.md", "abc");
  const auto missing = dir / "missing.md";
  const auto under_file = file + "/inner.md";
  const auto loop = dir / "loop";
  // loop points to itself, so resolving it never ends and the system reports too many levels of
  // links.
  fs::create_symlink("loop", loop);
  const auto dangling = dir / "dangling";
  fs::create_symlink("nowhere", dangling);
  // A dangling link gets the same does-not-exist text as a missing path. Other failures get a
  // metadata error carrying the system's reason.
  check({
      {"get_file_info", {{"path", missing}}, {}, "File '" + missing + "' does not exist"},
      {"get_file_info", {{"path", dangling}}, {}, "File '" + dangling + "' does not exist"},
      {"get_file_info", {{"path", under_file}}, {},
       "Failed to get metadata for '" + under_file + "': Not a directory (os error 20)"},
      {"get_file_info", {{"path", loop}}, {},
       "Failed to get metadata for '" + loop + "': Too many levels of symbolic links (os error 40)"},
  });

  auto info = call("get_file_info", {{"path", file}});
  ASSERT_TRUE(info.ok()) << info.error();
  EXPECT_EQ((*info)["name"], "notes.md");
  EXPECT_EQ((*info)["path"], file);
  EXPECT_EQ((*info)["is_file"], true);
  EXPECT_EQ((*info)["is_directory"], false);
  EXPECT_EQ((*info)["extension"], "md");
  EXPECT_EQ((*info)["size"], 3);
  // The file was written a moment ago; its time must read back as that moment.
  struct stat st {};
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  char second[32];
  // The file's own modification second is formatted in UTC. Matching it as a prefix allows any
  // fractional part the command appends.
  std::strftime(second, sizeof second, "%Y-%m-%dT%H:%M:%S", std::gmtime(&st.st_mtim.tv_sec));
  EXPECT_TRUE((*info)["modified_at"].get<std::string>().starts_with(second)) << (*info)["modified_at"];
  EXPECT_TRUE((*info)["modified_at"].get<std::string>().ends_with("+00:00"));

  auto folder = call("get_file_info", {{"path", dir.str()}});
  ASSERT_TRUE(folder.ok());
  EXPECT_EQ((*folder)["is_directory"], true);
  EXPECT_EQ((*folder)["is_file"], false);

  // Relative paths resolve against the working folder and are reported as given.
  const auto previous = fs::current_path();
  // The working folder is process-wide, so it is switched only around the one call and restored
  // before any ASSERT could end the test early.
  fs::current_path(dir.path());
  auto relative = call("get_file_info", {{"path", "./notes.md"}});
  fs::current_path(previous);
  ASSERT_TRUE(relative.ok()) << relative.error();
  // path echoes the argument unchanged, not made absolute or normalized; name drops the leading
  // ./.
  EXPECT_EQ((*relative)["path"], "./notes.md");
  EXPECT_EQ((*relative)["name"], "notes.md");
}

}  // namespace
}  // namespace inkpress
