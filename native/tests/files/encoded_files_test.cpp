// Files in encodings other than UTF-8, read and written through the router by
// the commands' names, as the interface calls them.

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
using testing::read_bytes;
using testing::TempFolder;
using namespace std::string_literals;

// Each test gets a fresh folder and its own router. events_ and pool_ are declared before router_,
// so they are built first and already exist when router_ is built with them.
class EncodedFiles : public ::testing::Test {
 protected:
  Result<Json> call(const std::string& name, const Json& args) { return testing::call_and_wait(router_, name, args); }

  Result<Json> read(const std::string& path, const std::string& encoding) {
    return call("read_file_in_encoding", {{"path", path}, {"encoding", encoding}});
  }
  Result<Json> write(const std::string& path, const std::string& content, const std::string& encoding,
                     const Json& expected = nullptr) {
    return call("write_file_in_encoding",
                {{"path", path}, {"content", content}, {"encoding", encoding}, {"expected", expected}});
  }

  // Lists the names at the top of the test folder, so a test can check that a failed write left no
  // temporary file.
  std::set<std::string> names() const {
    std::set<std::string> found;
    for (const auto& entry : fs::directory_iterator(dir.path())) found.insert(entry.path().filename().string());
    return found;
  }

  TempFolder dir;

 private:
  NullEventSink events_;
  TaskPool pool_;
  Router router_{command_table(), events_, pool_};
};

TEST_F(EncodedFiles, TextReadInItsEncodingIsWrittenBackByteForByte) {
  struct Case {
    std::string encoding;  // as a user may name it
    std::string bytes;
    std::string text;
    std::string name;  // the standard name the read reports
  };
  const std::vector<Case> cases = {
      {"latin1", "caf\xE9\r\nna\xEFve\n", "café\r\nnaïve\n", "ISO-8859-1"},
      {"windows-1252", "\x80 5 \x93quoted\x94", "€ 5 “quoted”", "windows-1252"},
      {"GBK", "\xD6\xD0\xCE\xC4 abc", "中文 abc", "GBK"},
      {"gb18030", "\xD6\xD0\x94\x39\xFC\x36", "中😀", "GB18030"},
      {"Shift_JIS", "\x93\xFA\x96\x7B\x8C\xEA", "日本語", "Shift_JIS"},
      {"utf-8", "\xE2\x9C\x93", "✓", "UTF-8"},
  };
  // Each case writes in.md again. The read's encoding name and state are passed back to the write,
  // and the file must then hold the original bytes exactly, including the \r\n line ends of the
  // first case.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.encoding);
    const auto path = dir.write("in.md", c.bytes);
    auto got = read(path, c.encoding);
    ASSERT_TRUE(got.ok()) << got.error();
    EXPECT_EQ((*got)["content"], c.text);
    EXPECT_EQ((*got)["encoding"], c.name);
    EXPECT_EQ((*got)["roundTrip"], true);

    auto written = write(path, c.text, (*got)["encoding"], (*got)["state"]);
    ASSERT_TRUE(written.ok()) << written.error();
    EXPECT_EQ(read_bytes(path), c.bytes);
    EXPECT_EQ((*written)["exists"], true);
  }
}

TEST_F(EncodedFiles, ACharacterWithTwoFormsIsReportedAsNotRoundTripping) {
  // NEC's row 13 and JIS both have "≒"; the encoding writes it the JIS way.
  const auto path = dir.write("nec.md", "\x87\x90");
  auto got = read(path, "Shift_JIS");
  ASSERT_TRUE(got.ok()) << got.error();
  EXPECT_EQ((*got)["content"], "≒");
  // The read still succeeds, and the flag warns that writing the text back in this encoding would
  // not give the same bytes.
  EXPECT_EQ((*got)["roundTrip"], false);
}

TEST_F(EncodedFiles, BytesTheEncodingDoesNotDefineAreNamedWithTheirPlace) {
  const auto path = dir.write("in.md", "ok \x81\x7F rest");
  const auto cut = dir.write("cut.md", "abc \xD6");
  const auto missing = dir / "missing.md";
  struct Case {
    std::string path, encoding, error;
  };
  // The error names the first byte that fails, in hex, with its offset counted from 0: in "ok
  // \x81\x7F rest" the byte 0x81 follows "ok " and so is at byte 3. A file that ends partway
  // through a character is told apart from a byte the encoding does not define. An empty encoding
  // name is treated like an unknown one.
  for (const auto& c : std::vector<Case>{
           {path, "GBK", "0x81 at byte 3 is not a character of GBK"},
           {cut, "GBK", "the file ends inside a character of GBK (0xD6 at byte 4)"},
           {path, "klingon", "unknown encoding 'klingon'"},
           {path, "", "unknown encoding ''"},
           {missing, "latin1", "No such file or directory (os error 2)"},
       }) {
    SCOPED_TRACE(c.encoding);
    auto got = read(c.path, c.encoding);
    ASSERT_FALSE(got.ok()) << got->dump();
    EXPECT_EQ(got.error(), "Failed to read file '" + c.path + "': " + c.error);
  }
}

TEST_F(EncodedFiles, ACharacterTheEncodingCannotHoldWritesNothing) {
  const std::string original = "caf\xE9\n";
  const auto path = dir.write("doc.md", original);
  struct Case {
    std::string text, encoding, error;
  };
  for (const auto& c : std::vector<Case>{
           {"café\nprice: 5 €\n", "latin1", "'€' (U+20AC) on line 2 cannot be written in ISO-8859-1"},
           {"a\nb\nc 😀", "Shift_JIS", "'😀' (U+1F600) on line 3 cannot be written in Shift_JIS"},
           {"x", "klingon", "unknown encoding 'klingon'"},
       }) {
    SCOPED_TRACE(c.encoding);
    auto got = write(path, c.text, c.encoding);
    ASSERT_FALSE(got.ok()) << got->dump();
    EXPECT_EQ(got.error(), "Failed to write file '" + path + "': " + c.error);
    // After each failure the file keeps its old bytes and the folder holds nothing else.
    EXPECT_EQ(read_bytes(path), original);
    EXPECT_EQ(names(), std::set<std::string>{"doc.md"});
  }
}

TEST_F(EncodedFiles, AFileChangedSinceItWasReadIsNotWrittenOver) {
  const auto path = dir.write("doc.md", "caf\xE9");
  auto got = read(path, "latin1");
  ASSERT_TRUE(got.ok()) << got.error();
  // The file changes on disk after the read that produced the state used by the next write.
  dir.write("doc.md", "changed elsewhere");

  auto written = write(path, "café!", "latin1", (*got)["state"]);
  ASSERT_FALSE(written.ok());
  EXPECT_EQ(written.error(),
            "Failed to write file '" + path + "': The file changed on disk since it was last read or written");
  // The refused write leaves the other writer's content in place.
  EXPECT_EQ(read_bytes(path), "changed elsewhere");
}

}  // namespace
}  // namespace inkpress
