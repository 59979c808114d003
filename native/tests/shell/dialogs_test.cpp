/*
 * Tests extension_glob and ScriptedDialogs, which answers each dialog from the next line of a
 * JSON-lines answer file and records what each dialog was asked in a file named like the answer
 * file with .asked added. The fixture writes the answers with queue and reads the records back
 * with asked, one JSON record per line. Each open, save, message or folder request uses up one
 * answer, whose JSON shape must fit that kind of dialog or the call fails.
 */
#include "shell/common/scripted_dialogs.hpp"

#include <gtest/gtest.h>

#include <fstream>

#include "support/temp_folder.hpp"

namespace inkpress::shell {
namespace {

using testing::TempFolder;

TEST(DialogFilters, ExtensionsMatchAnyLetterCase) {
  // Each letter becomes a bracket of its lower and upper case, digits stay as they are, and the
  // catch-all * is left alone.
  EXPECT_EQ(extension_glob("md"), "*.[mM][dD]");
  EXPECT_EQ(extension_glob("Mp4"), "*.[mM][pP]4");
  EXPECT_EQ(extension_glob("*"), "*");
}

class ScriptedDialogsTest : public ::testing::Test {
 protected:
  // Overwrites the answer file with the given lines, one JSON answer per line.
  void queue(const std::string& lines) { folder.write("answers.jsonl", lines); }
  std::vector<Json> asked() const {
    std::vector<Json> records;
    std::ifstream log(folder / "answers.jsonl.asked");
    for (std::string line; std::getline(log, line);) records.push_back(Json::parse(line));
    return records;
  }

  TempFolder folder;
  ScriptedDialogs dialogs{folder / "answers.jsonl"};
};

TEST_F(ScriptedDialogsTest, EachDialogTakesTheNextAnswerAndRecordsWhatItWasAsked) {
  // Seven answers for seven dialogs, taken in order: a string, a list, null, a string, false, and
  // two strings.
  queue("\"/tmp/a.md\"\n[\"/tmp/b.md\", \"/tmp/c.md\"]\nnull\n\"/tmp/out.docx\"\nfalse\n\"/tmp\"\n\"/tmp/n\"\n");
  const std::vector<FileFilter> filters{{"Markdown", {"md", "markdown"}}};

  // A single string answer to an open dialog comes back as a one-element list.
  auto one = dialogs.open_files({"打开", filters, false, std::nullopt});
  ASSERT_TRUE(one.ok()) << one.error();
  EXPECT_EQ(*one, std::optional(std::vector<std::string>{"/tmp/a.md"}));

  auto many = dialogs.open_files({std::nullopt, {}, true, "/tmp"});
  ASSERT_TRUE(many.ok()) << many.error();
  EXPECT_EQ(*many, std::optional(std::vector<std::string>{"/tmp/b.md", "/tmp/c.md"}));

  // A null answer is a cancel: the call is ok and holds no choice, rather than failing.
  auto cancelled = dialogs.save_file({std::nullopt, filters, "notes.md"});
  ASSERT_TRUE(cancelled.ok()) << cancelled.error();
  EXPECT_EQ(*cancelled, std::nullopt);

  // Without filters, none was selected; with some, the first stays selected as in the desktop's dialog.
  auto saved = dialogs.save_file({std::nullopt, {}, "document.docx"});
  ASSERT_TRUE(saved.ok());
  EXPECT_EQ(*saved, (SaveChoice{"/tmp/out.docx", std::nullopt}));

  // The first field is the message text and the second the title, as the recorded entry shows; the
  // answer false means not accepted.
  auto accepted = dialogs.show_message({"Discard?", "Inkpress", MessageKind::Warning, MessageButtons::OkCancel});
  ASSERT_TRUE(accepted.ok());
  EXPECT_FALSE(*accepted);

  auto folder_chosen = dialogs.choose_folder({"选择工作目录", std::nullopt});
  ASSERT_TRUE(folder_chosen.ok());
  EXPECT_EQ(*folder_chosen, "/tmp");

  auto filtered = dialogs.save_file({std::nullopt, filters, std::nullopt});
  ASSERT_TRUE(filtered.ok());
  EXPECT_EQ(*filtered, (SaveChoice{"/tmp/n", 0}));

  // Each record names the dialog kind and records unset fields as null; kind and buttons appear as
  // lower camel case words.
  const std::vector<Json> expected = {
      Json::parse(R"({"dialog":"open","title":"打开","filters":[{"name":"Markdown","extensions":["md","markdown"]}],
                      "multiple":false,"defaultPath":null})"),
      Json::parse(R"({"dialog":"open","title":null,"filters":[],"multiple":true,"defaultPath":"/tmp"})"),
      Json::parse(R"({"dialog":"save","title":null,"filters":[{"name":"Markdown","extensions":["md","markdown"]}],
                      "defaultPath":"notes.md"})"),
      Json::parse(R"({"dialog":"save","title":null,"filters":[],"defaultPath":"document.docx"})"),
      Json::parse(R"({"dialog":"message","title":"Inkpress","message":"Discard?","kind":"warning",
                      "buttons":"okCancel"})"),
      Json::parse(R"({"dialog":"folder","title":"选择工作目录","defaultPath":null})"),
      Json::parse(R"({"dialog":"save","title":null,"filters":[{"name":"Markdown","extensions":["md","markdown"]}],
                      "defaultPath":null})"),
  };
  EXPECT_EQ(asked(), expected);
}

TEST_F(ScriptedDialogsTest, AnEmptyQueueOrAnAnswerOfTheWrongShapeFails) {
  // The answer that does not fit is still used up, so the message dialog below gets the second
  // line.
  queue("true\n\"/tmp/a.md\"\n");
  auto misfit = dialogs.save_file({});
  ASSERT_FALSE(misfit.ok());
  EXPECT_EQ(misfit.error(), "scripted dialog answer true does not fit a save dialog");

  auto wrong = dialogs.show_message({"Saved", std::nullopt, MessageKind::Info, MessageButtons::Ok});
  ASSERT_FALSE(wrong.ok());
  EXPECT_EQ(wrong.error(), "scripted dialog answer \"/tmp/a.md\" does not fit a message dialog");

  auto empty = dialogs.choose_folder({});
  ASSERT_FALSE(empty.ok());
  // With no line left, the error names the answer file.
  EXPECT_EQ(empty.error(), "no scripted dialog answer left in '" + (folder / "answers.jsonl") + "'");
}

}  // namespace
}  // namespace inkpress::shell
