/*
 * Tests the shell command table end to end: each test calls a command by name with JSON arguments
 * through a real Router and waits for its answer. Fakes take the place of dialogs, clipboard,
 * printer, window and file watcher, and record what they were asked so the tests can check the
 * options passed on. File commands run against a temporary folder, covering Base64 content, writes
 * that are refused when the file changed since it was read, folder listings, the router's argument
 * errors and paths holding NUL bytes.
 */
#include "shell/common/shell_commands.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <map>

#include "lib/router.hpp"
#include "platform/file_state.hpp"
#include "lib/base64.hpp"
#include "support/calls.hpp"
#include "support/temp_folder.hpp"

namespace inkpress::shell {
namespace {

using testing::TempFolder;

// Answers like a user would and remembers what was asked.
class FakeDialogs final : public Dialogs {
 public:
  Result<std::optional<std::vector<std::string>>> open_files(const OpenFileRequest& request) override {
    opened = request;
    // Returns whatever the test put in chosen, so an empty optional plays the part of a cancelled
    // dialog.
    return chosen;
  }
  Result<std::optional<SaveChoice>> save_file(const SaveFileRequest& request) override {
    saved = request;
    // Every save answers the same path; the tests only check that the request's options arrived.
    return std::optional{SaveChoice{"/tmp/out.md", std::nullopt}};
  }
  // Always fails, so the test can show that a backend's error text reaches the caller unchanged.
  Result<std::optional<std::string>> choose_folder(const FolderRequest&) override { return fail("no display"); }
  Result<bool> show_message(const MessageRequest& request) override {
    shown = request;
    // Confirms any dialog with more than an OK button. The test expects false for a message sent
    // without buttons, so the buttons must default to Ok.
    return request.buttons != MessageButtons::Ok;
  }

  std::optional<std::vector<std::string>> chosen;
  OpenFileRequest opened;
  SaveFileRequest saved;
  MessageRequest shown;
};

class FakeClipboard final : public Clipboard {
 public:
  // Starts empty, so a read before any write answers null.
  Result<std::optional<std::string>> read_text() override { return text; }
  Status write_text(const std::string& written) override {
    text = written;
    return success();
  }
  std::optional<std::string> text;
};

// Answers as the test says and keeps the pages it was given.
class FakePrinter final : public PagePrinter {
 public:
  Result<bool> print_page(const std::string& html, const std::optional<std::string>& pdf_file) override {
    pages.push_back(html);
    pdf_files.push_back(pdf_file);
    // The page is recorded before the answer is returned, so even a failing print keeps its page.
    return answer;
  }
  // A Result, so a test can make printing fail with fail(...) as well as answer true or false.
  Result<bool> answer = true;
  std::vector<std::string> pages;
  std::vector<std::optional<std::string>> pdf_files;
};

class FakeWindow final : public Window {
 public:
  void close() override { ++closed; }
  int closed = 0;
};

class FakeWatcher final : public FileWatcher {
 public:
  void watch_only(const std::vector<std::string>& paths) override { watched = paths; }
  std::vector<std::string> watched;
};

class ShellCommandsTest : public ::testing::Test {
 protected:
  // Blocks until the router's callback delivers its single result.
  Result<Json> call(const std::string& name, Json args) {
    return inkpress::testing::call_and_wait(router, name, std::move(args));
  }

  std::vector<std::pair<std::string, Json>> delivered;
  // Members are built in declaration order. delivered exists before the relay whose callback
  // appends to it, and every fake, the relay and the pool exist before the router built from them.
  EventRelay events{[this](const std::string& name, const Json& payload) { delivered.emplace_back(name, payload); }};
  FakeDialogs dialogs;
  FakeClipboard clipboard;
  FakePrinter printer;
  FakeWindow window;
  FakeWatcher watcher;
  TaskPool pool;
  Router router{shell_command_table({dialogs, clipboard, events, printer, window, watcher}), events, pool};
  TempFolder folder;
};

TEST_F(ShellCommandsTest, OpenDialogAnswersOnePathSeveralOrNull) {
  dialogs.chosen = std::vector<std::string>{"/tmp/a.md", "/tmp/b.md"};
  // The filter arrives as a name plus an extension list; the assertions below check that both
  // reach the dialog request unchanged.
  auto many = call("shell:dialog_open", {{"multiple", true}, {"filters", {{{"name", "图片"}, {"extensions", {"png"}}}}}});
  ASSERT_TRUE(many.ok()) << many.error();
  EXPECT_EQ(*many, Json({"/tmp/a.md", "/tmp/b.md"}));
  ASSERT_EQ(dialogs.opened.filters.size(), 1u);
  EXPECT_EQ(dialogs.opened.filters[0].name, "图片");
  EXPECT_EQ(dialogs.opened.filters[0].extensions, std::vector<std::string>{"png"});

  dialogs.chosen = std::vector<std::string>{"/tmp/a.md"};
  // A single chosen path answers a plain string, not a one-item array, and multiple defaults to
  // false.
  EXPECT_EQ(*call("shell:dialog_open", Json::object()), Json("/tmp/a.md"));
  EXPECT_FALSE(dialogs.opened.multiple);

  dialogs.chosen.reset();
  // A cancelled dialog answers JSON null, not an error.
  EXPECT_EQ(*call("shell:dialog_open", Json::object()), Json(nullptr));
}

TEST_F(ShellCommandsTest, SaveAndMessageDialogsPassTheirOptionsOn) {
  EXPECT_EQ(*call("shell:dialog_save", {{"defaultPath", "document.docx"}, {"title", "导出"}}), Json("/tmp/out.md"));
  EXPECT_EQ(dialogs.saved.default_path, "document.docx");
  EXPECT_EQ(dialogs.saved.title, "导出");

  // The fake confirms any yes/no question, so true comes back, and the text error maps to
  // MessageKind::Error.
  EXPECT_EQ(*call("shell:dialog_message", {{"message", "Sure?"}, {"buttons", "yesNo"}, {"kind", "error"}}), Json(true));
  EXPECT_EQ(dialogs.shown.message, "Sure?");
  EXPECT_EQ(dialogs.shown.kind, MessageKind::Error);
  EXPECT_EQ(*call("shell:dialog_message", {{"message", "Saved"}}), Json(false));
  // Without a kind, the request carries MessageKind::Info.
  EXPECT_EQ(dialogs.shown.kind, MessageKind::Info);

  auto failed = call("shell:dialog_folder", Json::object());
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(failed.error(), "no display");
}

TEST_F(ShellCommandsTest, BadArgumentsFailWithTheRoutersTexts) {
  struct Case {
    const char* command;
    Json args;
    const char* error;
  };
  // The texts cover four failure points: a missing required key, an unknown enum value listed
  // against the allowed ones, a missing field inside a nested filter, and an unknown command name.
  const Case cases[] = {
      {"shell:dialog_message", {{"title", "x"}}, "command shell:dialog_message missing required key message"},
      {"shell:dialog_message",
       {{"message", "x"}, {"kind", "fatal"}},
       "invalid args `kind` for command `shell:dialog_message`: unknown variant `fatal`, expected one of `info`, "
       "`warning`, `error`"},
      {"shell:dialog_save",
       {{"filters", {{{"name", "Markdown"}}}}},
       "invalid args `filters` for command `shell:dialog_save`: missing field `extensions`"},
      {"shell:format_disk", Json::object(), "Command shell:format_disk not found"},
  };
  for (const auto& c : cases) {
    auto outcome = call(c.command, c.args);
    ASSERT_FALSE(outcome.ok()) << c.error;
    EXPECT_EQ(outcome.error(), c.error);
  }
}

TEST_F(ShellCommandsTest, FilesAreReadAndWrittenAsBase64Bytes) {
  // The explicit length of 12 keeps the bytes after the embedded \0, which the C-string
  // constructor would drop.
  const std::string bytes("\xEF\xBB\xBF# caf\xC3\xA9\0\xFF\n", 12);
  const std::string path = folder.write("doc.md", "old content");
  ::chmod(path.c_str(), 0640);

  ASSERT_TRUE(call("shell:fs_write_file", {{"path", path}, {"data", base64_encode(bytes)}}).ok());
  EXPECT_EQ(testing::read_bytes(path), bytes);
  struct stat info {};
  ASSERT_EQ(::stat(path.c_str(), &info), 0);
  // The write goes over an existing file, and that file must keep the 0640 mode set just before
  // rather than get a default one.
  EXPECT_EQ(info.st_mode & 0777, 0640u) << "an existing file keeps its permissions";
  EXPECT_EQ(*call("shell:fs_read_file", {{"path", path}}), Json(base64_encode(bytes)));

  const std::string missing = folder / "missing.md";
  auto unread = call("shell:fs_read_file", {{"path", missing}});
  ASSERT_FALSE(unread.ok());
  EXPECT_EQ(unread.error(), "Failed to read file '" + missing + "': No such file or directory (os error 2)");
  // /dev/zero never ends, so the read must reject files that are not regular instead of reading
  // on.
  auto endless = call("shell:fs_read_file", {{"path", "/dev/zero"}});
  ASSERT_FALSE(endless.ok());
  EXPECT_EQ(endless.error(), "Failed to read file '/dev/zero': Not a regular file");

  auto garbled = call("shell:fs_write_file", {{"path", path}, {"data", "not base64!"}});
  ASSERT_FALSE(garbled.ok());
  EXPECT_EQ(garbled.error(), "Failed to write file '" + path + "': the data is not Base64");
  EXPECT_EQ(testing::read_bytes(path), bytes) << "a refused write leaves the file alone";

  const std::string nowhere = folder / "no-such-folder/doc.md";
  // Even empty data fails when the parent folder is missing, and the error carries the system's
  // reason and number.
  auto unwritten = call("shell:fs_write_file", {{"path", nowhere}, {"data", ""}});
  ASSERT_FALSE(unwritten.ok());
  EXPECT_EQ(unwritten.error(), "Failed to write file '" + nowhere + "': No such file or directory (os error 2)");
}

// What another program may do to a file between the page's read and its save.
void rewrite_keeping_size_and_time(const std::string& path) {
  // Both texts are ten bytes long, and the old access and modification times are put back, so size
  // and mtime match what was read. A refused write then shows that the recorded state holds more
  // than these two.
  struct stat before {};
  ASSERT_EQ(::stat(path.c_str(), &before), 0);
  std::ofstream(path, std::ios::binary | std::ios::trunc) << "other text";
  const timespec times[2] = {before.st_atim, before.st_mtim};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

void touch_later(const std::string& path) {
  struct stat before {};
  ASSERT_EQ(::stat(path.c_str(), &before), 0);
  timespec later = before.st_mtim;
  // Five seconds after the recorded mtime, with the content unchanged; access and modification
  // times both get the new time.
  later.tv_sec += 5;
  const timespec times[2] = {later, later};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

void replace_with_another_file(const std::string& path) {
  const std::string other = path + ".other";
  std::ofstream(other, std::ios::binary) << "first text";
  // rename puts a new file at the path with the very content that was read, so only the file's
  // identity differs.
  ASSERT_EQ(::rename(other.c_str(), path.c_str()), 0);
}

TEST_F(ShellCommandsTest, AWriteExpectingAStateReplacesTheFileOnlyWhileItIsInThatState) {
  struct Case {
    const char* what;
    std::function<void(const std::string&)> meanwhile;
    bool written;
  };
  const Case cases[] = {
      {"nothing happened", [](const std::string&) {}, true},
      {"rewritten with the same size and time", rewrite_keeping_size_and_time, false},
      {"only its time changed", touch_later, false},
      {"replaced by another file with the same content", replace_with_another_file, false},
      {"deleted", [](const std::string& path) { std::filesystem::remove(path); }, false},
  };
  // Each round writes doc.md afresh, reads it with its state, lets meanwhile change it, and then
  // writes with that state as expected.
  for (const auto& c : cases) {
    const std::string path = folder.write("doc.md", "first text");
    auto read = call("shell:fs_read_file_with_state", {{"path", path}});
    ASSERT_TRUE(read.ok()) << read.error();
    EXPECT_EQ((*read)["data"], Json(base64_encode("first text")));
    c.meanwhile(path);
    // Keeps what a refused write must leave in place; a deleted file counts as empty.
    const std::string before = std::filesystem::exists(path) ? testing::read_bytes(path) : "";

    auto write = call("shell:fs_write_file",
                      {{"path", path}, {"data", base64_encode("my text")}, {"expected", (*read)["state"]}});
    if (c.written) {
      ASSERT_TRUE(write.ok()) << c.what << ": " << write.error();
      EXPECT_EQ(testing::read_bytes(path), "my text") << c.what;
      // The state a write answers must equal the next read's state, so a later save can pass it as
      // expected without reading again.
      EXPECT_EQ(*write, (*call("shell:fs_read_file_with_state", {{"path", path}}))["state"])
          << "the state a write answers is the one the next read finds";
    } else {
      ASSERT_FALSE(write.ok()) << c.what;
      EXPECT_EQ(write.error(), "Failed to write file '" + path + "': " + platform::kChangedOnDiskError) << c.what;
      EXPECT_EQ(std::filesystem::exists(path) ? testing::read_bytes(path) : "", before) << c.what;
    }
    // || binds tighter than ?:, so one entry is expected whenever the file was written or still
    // has content. For the deleted case both are false and the folder must be empty. A leftover
    // temporary file would raise the count.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), c.written || before != "" ? 1 : 0)
        << c.what << ": no temporary file is left behind";
  }
}

TEST_F(ShellCommandsTest, AWriteExpectingNoFileRefusesOneThatAppeared) {
  const std::string path = folder / "gone.md";
  // An expected state with exists false lets the write only create the file, never replace one.
  const Json no_file = {{"exists", false}};
  std::ofstream(path) << "someone else's";
  auto refused = call("shell:fs_write_file", {{"path", path}, {"data", base64_encode("mine")}, {"expected", no_file}});
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error(), "Failed to write file '" + path + "': " + platform::kChangedOnDiskError);
  EXPECT_EQ(testing::read_bytes(path), "someone else's");

  std::filesystem::remove(path);
  auto written = call("shell:fs_write_file", {{"path", path}, {"data", base64_encode("mine")}, {"expected", no_file}});
  ASSERT_TRUE(written.ok()) << written.error();
  EXPECT_EQ(testing::read_bytes(path), "mine");
  // The answered state describes the file that was just created.
  EXPECT_EQ((*written)["exists"], Json(true));
}

TEST_F(ShellCommandsTest, AReadOnlyFileIsRefusedWithTheSystemsReason) {
  // Root is not held back by permission bits, so the test is skipped there.
  if (::geteuid() == 0) GTEST_SKIP() << "root may write any file";
  const std::string path = folder.write("locked.md", "kept");
  ::chmod(path.c_str(), 0444);
  auto refused = call("shell:fs_write_file", {{"path", path}, {"data", base64_encode("lost")}});
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error(), "Failed to write file '" + path + "': Permission denied (os error 13)");
}

TEST_F(ShellCommandsTest, WatchFilesHandsThePathsToTheWatcher) {
  ASSERT_TRUE(call("shell:watch_files", {{"paths", {"/a.md", "/b.md"}}}).ok());
  EXPECT_EQ(watcher.watched, (std::vector<std::string>{"/a.md", "/b.md"}));
  // An expected state saying the file exists must also carry its identity; without it the router
  // rejects the arguments.
  auto garbled = call("shell:fs_write_file", {{"path", folder / "x.md"}, {"data", ""}, {"expected", {{"exists", true}}}});
  ASSERT_FALSE(garbled.ok());
  EXPECT_EQ(garbled.error(), "invalid args `expected` for command `shell:fs_write_file`: missing field `identity`");
}

TEST_F(ShellCommandsTest, FolderEntriesTellFoldersFromFiles) {
  folder.write("a.md", "");
  folder.write("docs/b.md", "");
  // A link to a folder must list as a folder, and a link whose target is missing as a file, not as
  // an error for the whole listing.
  std::filesystem::create_directory_symlink(folder.path() / "docs", folder.path() / "link");
  std::filesystem::create_symlink(folder.path() / "gone", folder.path() / "dangling");

  auto listed = call("shell:fs_read_dir", {{"path", folder.str()}});
  ASSERT_TRUE(listed.ok()) << listed.error();
  // A sorted map makes the check independent of the order of the listing.
  std::map<std::string, bool> entries;
  for (const auto& entry : *listed) entries[entry["name"].get<std::string>()] = entry["isDirectory"].get<bool>();
  EXPECT_EQ(entries, (std::map<std::string, bool>{{"a.md", false}, {"dangling", false}, {"docs", true}, {"link", true}}));

  auto missing = call("shell:fs_read_dir", {{"path", folder / "nope"}});
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error(),
            "Failed to read directory '" + (folder / "nope") + "': No such file or directory (os error 2)");
}

TEST_F(ShellCommandsTest, ClipboardTextGoesBothWays) {
  EXPECT_EQ(*call("shell:clipboard_read", Json::object()), Json(nullptr));
  ASSERT_TRUE(call("shell:clipboard_write", {{"text", "复制"}}).ok());
  EXPECT_EQ(*call("shell:clipboard_read", Json::object()), Json("复制"));
}

TEST_F(ShellCommandsTest, PrintingAnswersWhetherThePageWasPrinted) {
  // pdfPath is optional; the fake records nullopt for the calls without it.
  EXPECT_EQ(*call("shell:print_page", {{"html", "<p>一</p>"}, {"pdfPath", "/out/一.pdf"}}), Json(true));
  printer.answer = false;
  EXPECT_EQ(*call("shell:print_page", {{"html", "<p>二</p>"}}), Json(false));
  printer.answer = fail("打印失败: no printer");
  const auto failed = call("shell:print_page", {{"html", "<p>三</p>"}});
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(failed.error(), "打印失败: no printer");
  EXPECT_EQ(printer.pages, (std::vector<std::string>{"<p>一</p>", "<p>二</p>", "<p>三</p>"}));
  EXPECT_EQ(printer.pdf_files, (std::vector<std::optional<std::string>>{"/out/一.pdf", std::nullopt, std::nullopt}));
}

TEST_F(ShellCommandsTest, FilePathsHoldingANulByteAreRefused) {
  const std::string kept = folder.write("kept.md", "kept");
  const std::string cut = kept + std::string("\0.png", 5);  // the system would see kept.md
  // Reading, writing and listing must each refuse the NUL while parsing the path argument.
  const std::pair<std::string, Json> calls[] = {
      {"shell:fs_read_file", {{"path", cut}}},
      {"shell:fs_write_file", {{"path", cut}, {"data", base64_encode("lost")}}},
      {"shell:fs_read_dir", {{"path", folder.str() + std::string("\0", 1)}}},
  };
  for (const auto& [name, args] : calls) {
    auto refused = call(name, args);
    ASSERT_FALSE(refused.ok()) << name;
    // The refused value is quoted through args["path"].dump(), so the NUL shows up escaped in the
    // message.
    EXPECT_EQ(refused.error(), "invalid args `path` for command `" + name + "`: invalid value: string " +
                                   args["path"].dump() + ", expected a path without NUL characters");
  }
  // The kept file is unchanged, so no refused call reached it.
  EXPECT_EQ(testing::read_bytes(kept), "kept");
}

TEST_F(ShellCommandsTest, ThePageClosesTheWindowWhenItIsReady) {
  ASSERT_TRUE(call("shell:close_window", Json::object()).ok());
  EXPECT_EQ(window.closed, 1);
}

TEST_F(ShellCommandsTest, ListeningHandsOverHeldEvents) {
  // The event is emitted before anyone listens. Listening later must still hand it over, exactly
  // once.
  events.emit("open-file-from-args", "notes.md");
  ASSERT_TRUE(call("shell:listen", {{"event", "open-file-from-args"}}).ok());
  EXPECT_EQ(delivered, (std::vector<std::pair<std::string, Json>>{{"open-file-from-args", "notes.md"}}));
}

}  // namespace
}  // namespace inkpress::shell
