/*
 * Tests how a save path gets its extension and how choose_save_path runs the save dialog through a
 * scripted answer queue. with_filter_extension adds the selected filter's extension only to a bare
 * name. choose_save_path completes the chosen name, asks before replacing an existing completed
 * file, and shows the save dialog again with the completed name when the answer is no. The fixture
 * writes the answers as JSON lines and reads back the log of the dialogs that were asked.
 */
#include "shell/common/save_path.hpp"

#include <gtest/gtest.h>

#include <fstream>

#include "shell/common/scripted_dialogs.hpp"
#include "support/temp_folder.hpp"

namespace inkpress::shell {
namespace {

using testing::TempFolder;

const FileFilter kMarkdown{"Markdown", {"md"}};

// The cases trace the rule: the extension is appended only when the last component is non-empty
// and has no dot after its first character. So .notes becomes .notes.md, notes. keeps its trailing
// dot, any existing extension stays whatever its case, and dots in folder names do not count. A
// null filter, a * filter or one with no extensions changes nothing.
TEST(SaveExtension, ABareNameGetsTheSelectedFiltersExtension) {
  const FileFilter every{"All files", {"*"}};
  const FileFilter none{"Nothing", {}};
  const struct {
    const char* path;
    const FileFilter* filter;
    const char* expected;
  } cases[] = {
      {"/docs/notes", &kMarkdown, "/docs/notes.md"},
      {"/docs/v1.2/notes", &kMarkdown, "/docs/v1.2/notes.md"},
      {"/docs/.notes", &kMarkdown, "/docs/.notes.md"},
      {"/docs/笔记", &kMarkdown, "/docs/笔记.md"},
      {"/docs/notes.md", &kMarkdown, "/docs/notes.md"},
      {"/docs/notes.MD", &kMarkdown, "/docs/notes.MD"},
      {"/docs/notes.txt", &kMarkdown, "/docs/notes.txt"},
      {"/docs/notes.", &kMarkdown, "/docs/notes."},
      {"/docs/", &kMarkdown, "/docs/"},
      {"/docs/notes", nullptr, "/docs/notes"},
      {"/docs/notes", &every, "/docs/notes"},
      {"/docs/notes", &none, "/docs/notes"},
  };
  for (const auto& c : cases) EXPECT_EQ(with_filter_extension(c.path, c.filter), c.expected) << c.path;
}

// Drives the real answer queue of the end-to-end tests, which answers with
// the first filter selected, as the desktop's dialog opens.
class ChooseSavePathTest : public ::testing::Test {
 protected:
  Result<std::optional<std::string>> choose(const std::string& answers) {
    // Each call overwrites the answer file, so a test's answers are the whole script. Each dialog
    // takes one line in order.
    folder.write("answers.jsonl", answers);
    return choose_save_path(dialogs, {"另存为", {kMarkdown}, "Untitled.md"});
  }
  std::vector<Json> asked() const {
    std::vector<Json> records;
    // The queue logs every question it was asked as one JSON object per line, next to the answer
    // file.
    std::ifstream log(folder / "answers.jsonl.asked");
    for (std::string line; std::getline(log, line);) records.push_back(Json::parse(line));
    return records;
  }
  // Json(text).dump() quotes and escapes the path, and the trailing newline ends its line in the
  // answer file.
  std::string json_string(const std::string& text) const { return Json(text).dump() + "\n"; }

  TempFolder folder;
  ScriptedDialogs dialogs{folder / "answers.jsonl"};
};

TEST_F(ChooseSavePathTest, ABareNameIsSavedWithTheExtension) {
  auto chosen = choose(json_string(folder / "notes"));
  ASSERT_TRUE(chosen.ok()) << chosen.error();
  EXPECT_EQ(*chosen, folder / "notes.md");
  EXPECT_EQ(asked().size(), 1u);
}

TEST_F(ChooseSavePathTest, ReplacingTheCompletedNameIsAskedFirst) {
  folder.write("notes.md", "kept");
  // The typed name lacks .md, so the completed notes.md collides with the existing file and a
  // replace question becomes the second dialog; true answers it.
  auto replaced = choose(json_string(folder / "notes") + "true\n");
  ASSERT_TRUE(replaced.ok()) << replaced.error();
  EXPECT_EQ(*replaced, folder / "notes.md");
  const auto question = asked().at(1);
  EXPECT_EQ(question["dialog"], "message");
  EXPECT_EQ(question["message"], "\"notes.md\" 已存在。要替换它吗？");
  EXPECT_EQ(question["buttons"], "yesNo");
  EXPECT_EQ(question["kind"], "warning");
}

TEST_F(ChooseSavePathTest, NotReplacingShowsTheDialogAgainWithTheCompletedName) {
  folder.write("notes.md", "kept");
  auto chosen = choose(json_string(folder / "notes") + "false\n" + json_string(folder / "other"));
  ASSERT_TRUE(chosen.ok()) << chosen.error();
  EXPECT_EQ(*chosen, folder / "other.md");
  const auto questions = asked();
  ASSERT_EQ(questions.size(), 3u);
  EXPECT_EQ(questions[2]["dialog"], "save");
  // The save dialog is shown again proposing the completed name, not the bare name that was typed.
  EXPECT_EQ(questions[2]["defaultPath"], folder / "notes.md");
  EXPECT_EQ(questions[2]["title"], "另存为");
}

TEST_F(ChooseSavePathTest, ANameTypedInFullIsTheDialogsOwnBusiness) {
  // The desktop's dialog has already asked about replacing a name typed in full.
  folder.write("notes.md", "kept");
  auto chosen = choose(json_string(folder / "notes.md"));
  ASSERT_TRUE(chosen.ok()) << chosen.error();
  EXPECT_EQ(*chosen, folder / "notes.md");
  // A typed name that already ends in .md skips the replace question, so the save dialog is the
  // only one asked.
  EXPECT_EQ(asked().size(), 1u);
}

TEST_F(ChooseSavePathTest, CancellingEitherQuestionWritesNothing) {
  folder.write("notes.md", "kept");
  auto cancelled = choose("null\n");
  ASSERT_TRUE(cancelled.ok());
  EXPECT_EQ(*cancelled, std::nullopt);

  auto cancelled_later = choose(json_string(folder / "notes") + "false\nnull\n");
  ASSERT_TRUE(cancelled_later.ok());
  EXPECT_EQ(*cancelled_later, std::nullopt);

  // One answer for two dialogs: running out of answers is an error, not a cancel.
  auto failed = choose(json_string(folder / "notes"));
  ASSERT_FALSE(failed.ok());
  EXPECT_NE(failed.error().find("no scripted dialog answer left"), std::string::npos) << failed.error();
}

}  // namespace
}  // namespace inkpress::shell
