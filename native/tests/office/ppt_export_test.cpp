// PowerPoint export against a fake tool.

#include <gtest/gtest.h>

#include "commands/office/officecli.hpp"
#include "office/fake_officecli.hpp"

namespace inkpress::office {
namespace {
namespace fs = std::filesystem;
using testing::Arguments;
using testing::FakeOfficeCli;
using testing::Progress;
using testing::RecordedEvents;

// Captures the export's standard error so that tests can compare its log lines.
testing::CapturedExport export_ppt(const FakeOfficeCli& fake, RecordedEvents& events, const std::string& content,
                  const std::string& output) {
  return testing::capture_export([&] { return fake.tool().export_ppt(events, content, output); });
}

// Adds each property after its own --prop flag, which is how every set and add call in these tests
// receives them.
Arguments with_props(Arguments arguments, const std::vector<std::string>& props) {
  for (const auto& prop : props) {
    arguments.push_back("--prop");
    arguments.push_back(prop);
  }
  return arguments;
}

// The theme properties the export sets in its second run, the first after create.
const std::vector<std::string> kTheme{"dk1=1A1A2E",     "dk2=2D2D44",     "lt1=FFFFFF",     "lt2=F0F0F5",
                                      "accent1=4472C4", "accent2=ED7D31", "accent3=A5A5A5", "accent4=225A8F",
                                      "accent5=2E7D32", "accent6=E74C3C"};

TEST(PptExport, ATitleSlideWithSubtitleAndAContentSlideWithAList) {
  FakeOfficeCli fake;
  RecordedEvents events;
  const std::string out = fake.path("deck.pptx");
  // The content is 42 bytes, the length the log reports. Its two soft-broken lines under the first
  // heading form that slide's one subtitle paragraph.
  const auto run = export_ppt(fake, events, "# A \"big\" deck\nline 1\nline 2\n## B\n- x\n- y\n", out);
  ASSERT_TRUE(run.answer.ok()) << run.answer.error();
  EXPECT_EQ(Json(*run.answer).dump(), Json(answered(out)).dump());
  // Also checks that the staged name is a hidden temporary file beside out.
  const std::string staged = fake.staged_for(out);
  // Run order: create, theme, then each slide followed by its shapes. The subtitle's two lines are
  // joined by a space, while the list items are joined by a literal backslash-n. Quotes in the
  // title are passed on as they are.
  EXPECT_EQ(
      fake.runs(),
      (std::vector<Arguments>{
          {"create", staged},
          with_props({"set", staged, "/theme"}, kTheme),
          with_props({"add", staged, "/", "--type", "slide"},
                     {"layout=title", R"(title=A \"big\" deck)", "background=1A1A2E"}),
          with_props({"add", staged, "/slide[1]", "--type", "shape"},
                     {"text=line 1 line 2", "x=5cm", "y=10cm", "width=16cm", "height=4cm", "font=Microsoft YaHei",
                      "size=16pt", "color=CCCCCC", "align=center", "margin=0.15cm,0.25cm,0.15cm,0.25cm"}),
          with_props({"add", staged, "/", "--type", "slide"}, {"layout=titleOnly", "title=B", "background=FFFFFF"}),
          with_props({"add", staged, "/slide[2]", "--type", "shape"},
                     {"text=x\\ny", "x=1.5cm", "y=3.5cm", "width=22.4cm", "height=1.73cm",
                      "font=Microsoft YaHei", "size=14pt", "color=333333", "valign=top",
                      "margin=0.15cm,0.3cm,0.15cm,0.3cm", "list=bullet"}),
      }));
  // Progress percentages are current times 100 divided by total: 1 of 2 gives 50.
  EXPECT_EQ(progress_of(events), (std::vector<Progress>{{1, 2, 50, "ppt"}, {2, 2, 100, "ppt"}}));

  const std::string p = "[OfficeCLI::export_ppt] ";
  // The log is compared whole, so any added, removed or reordered log line fails this test. The
  // rename line comes just before SUCCESS.
  EXPECT_EQ(run.log, p + "=== START ===\n" +
                         p + "output_path = " + out + "\n" +
                         p + "content.len() = 42\n" +
                         p + "building in " + staged + ", renamed to the output once every step succeeded\n" +
                         p + "Running: officecli create \"" + staged + "\"\n" +
                         p + "create exit_code=0, stdout=, stderr=\n" +
                         p + "theme colors set\n" +
                         p + "parsed 2 slides\n" +
                         p + R"(  slide[0]: title="A \"big\" deck", body_lines=1)" + "\n" +
                         p + R"(  slide[1]: title="B", body_lines=2)" + "\n" +
                         p + "add slide[0/2] [TITLE] 'A \"big\" deck' → /slide[1] (layout=title)\n" +
                         p + "  slide[0] created (exit=0, layout=title)\n" +
                         p + "  slide[0] subtitle shape added (1 lines)\n" +
                         p + "add slide[1/2] [CONTENT] 'B' → /slide[2] (layout=titleOnly)\n" +
                         p + "  slide[1] created (exit=0, layout=titleOnly)\n" +
                         p + "  slide[1] → BULLET_LIST (2 items)\n" +
                         p + "  slide[1] rendered 1 block(s) → 1 shape(s)\n" +
                         p + "renamed " + staged + " to " + out + "\n" +
                         p + "=== SUCCESS ===\n");
  // Only the output is left in the folder, so the staged file was renamed rather than copied.
  EXPECT_EQ(fake.documents_left(), std::vector<std::string>{"deck.pptx"});
}

TEST(PptExport, EveryBlockOfAContentSlideIsOneRunAndAFailedThemeIsOnlyLogged) {
  // Run 2 is the theme set, so the theme step fails while every later run succeeds.
  FakeOfficeCli fake(R"([ $n = 2 ] && { echo 'no theme' >&2; exit 1; })");
  RecordedEvents events;
  const std::string content = "## Body\n\nintro\n\n- a\n\n|h1|h2|\n|---|---|\n|1|\n\n```\nint a;\n```\n\nend\n";
  const auto run = export_ppt(fake, events, content, fake.path("deck.pptx"));
  ASSERT_TRUE(run.answer.ok()) << run.answer.error();
  const auto runs = fake.runs();
  // Eight runs: create, theme, one slide, then one run for each of the five blocks.
  ASSERT_EQ(runs.size(), 8u);
  std::vector<std::string> drawn;
  // Argument 4 is the --type value and argument 6 is the first property, after add, path, slide,
  // --type, type and --prop. The short table row is padded with an empty cell, which gives "1,".
  for (std::size_t i = 3; i < runs.size(); ++i) drawn.push_back(runs[i][4] + " " + runs[i][6]);
  EXPECT_EQ(drawn, (std::vector<std::string>{"shape text=intro", "shape text=a", "table data=h1,h2;1,",
                                             "shape text=int a;", "shape text=end"}));
  const std::string p = "[OfficeCLI::export_ppt] ";
  EXPECT_NE(run.log.find(p + "theme set warning: no theme\n"), std::string::npos) << run.log;
  EXPECT_NE(run.log.find(p + "  slide[0] rendered 5 block(s) → 5 shape(s)\n"), std::string::npos) << run.log;
  // The heading is ##, so there is one content slide and one progress event.
  EXPECT_EQ(progress_of(events), (std::vector<Progress>{{1, 1, 100, "ppt"}}));
}

// A deck missing part of the document is never answered as done: the block
// that could not be drawn ends the export, its reason logged as before and
// given as the answer, and the deck that was at the output stays as it was.
TEST(PptExport, ABlockOrSubtitleThatCannotBeDrawnFailsTheExport) {
  // The failing run numbers count from create (1) and theme (2). The slide is run 3, and its
  // shapes follow from run 4. The answer keeps the tool's stderr untrimmed, while the log line
  // trims it.
  const struct {
    const char* name;
    std::string content;
    std::string behaviour;
    std::string logged;
    std::string error;
    std::size_t runs;
  } cases[] = {
      {"a list refused", "## Body\nintro\n- a\nend\n", R"([ $n = 5 ] && { echo ' list refused ' >&2; exit 1; })",
       "  slide[0] bullet list failed: list refused\n", "Failed to add bullet list to slide 'Body':  list refused \n",
       5},
      {"a code block that cannot start", "## Body\n```\nint a;\n```\n", R"([ $n = 3 ] && chmod -x "$0")",
       "  slide[0] code block spawn failed: Permission denied (os error 13)\n",
       "Failed to add code block to slide 'Body': Permission denied (os error 13)", 3},
      {"a subtitle refused", "# T\nsub\n", R"([ $n = 4 ] && { echo 'bad text' >&2; exit 1; })",
       "  slide[0] subtitle failed: bad text\n", "Failed to add subtitle to slide 'T': bad text\n", 4},
  };
  // In the code-block case, run 3 removes the script's execute bit, so the code block's run never
  // starts and is not recorded. That is why 3 runs are expected.
  for (const auto& c : cases) {
    FakeOfficeCli fake(c.behaviour);
    RecordedEvents events;
    const std::string out = fake.path("deck.pptx");
    // An earlier deck is put at the output so the test can check that a failed export leaves it
    // untouched.
    fake.folder().write("docs/deck.pptx", "the earlier deck");
    const auto run = export_ppt(fake, events, c.content, out);
    ASSERT_FALSE(run.answer.ok()) << c.name;
    EXPECT_EQ(run.answer.error(), c.error) << c.name;
    EXPECT_EQ(fake.runs().size(), c.runs) << c.name;
    EXPECT_NE(run.log.find("[OfficeCLI::export_ppt] " + c.logged), std::string::npos) << c.name << run.log;
    EXPECT_EQ(run.log.find("=== SUCCESS ==="), std::string::npos) << c.name;
    EXPECT_EQ(inkpress::testing::read_bytes(out), "the earlier deck") << c.name;
    // The staged temporary file is gone as well.
    EXPECT_EQ(fake.documents_left(), std::vector<std::string>{"deck.pptx"}) << c.name;
  }
}

TEST(PptExport, ProgressEveryFifthSlideAndAtTheLast) {
  FakeOfficeCli fake;
  RecordedEvents events;
  const auto run = export_ppt(fake, events, "# 1\n# 2\n# 3\n# 4\n# 5\n# 6\n# 7\n", fake.path("seven.pptx"));
  ASSERT_TRUE(run.answer.ok()) << run.answer.error();
  // A slide is reported when its index is a multiple of five, or when it is the last. Percentages
  // are truncated: 1*100/7 gives 14, and 6*100/7 gives 85.
  EXPECT_EQ(progress_of(events), (std::vector<Progress>{{1, 7, 14, "ppt"}, {6, 7, 85, "ppt"}, {7, 7, 100, "ppt"}}));
  // Create, theme and seven slides, since every slide has only a title.
  EXPECT_EQ(fake.runs().size(), 9u);
  // The parsed-slides log lists slide[0] to slide[4] and no further.
  EXPECT_NE(run.log.find("  slide[4]: title=\"5\""), std::string::npos);
  EXPECT_EQ(run.log.find("  slide[5]: title="), std::string::npos);
}

TEST(PptExport, AnEmptyTextIsOneUntitledSlide) {
  FakeOfficeCli fake;
  RecordedEvents events;
  const std::string out = fake.path("empty.pptx");
  const auto run = export_ppt(fake, events, "", out);
  ASSERT_TRUE(run.answer.ok()) << run.answer.error();
  const auto runs = fake.runs();
  ASSERT_EQ(runs.size(), 3u);
  // Run 3 is the one slide, a title slide with the placeholder title and the dark background.
  EXPECT_EQ(runs[2], with_props({"add", fake.staged_for(out), "/", "--type", "slide"},
                                {"layout=title", "title=Untitled Presentation", "background=1A1A2E"}));
  EXPECT_EQ(progress_of(events), (std::vector<Progress>{{1, 1, 100, "ppt"}}));
}

// In each case the earlier deck stays, nothing else is left in the folder, and no progress is
// sent, because no slide was finished.
TEST(PptExport, CreateAndSlideFailuresRejectTheExportAndKeepTheEarlierDeck) {
  const struct {
    const char* name;
    std::string behaviour;
    std::string error;
    std::size_t runs;
  } cases[] = {
      {"create refused", R"(echo 'cannot' >&2; exit 1)", "Failed to create presentation: cannot\n", 1},
      {"slide refused", R"([ $n = 3 ] && { echo 'no layout' >&2; exit 1; })",
       R"(Failed to add slide 'Say "hi"': no layout)" "\n", 3},
      {"slide cannot start", R"([ $n = 2 ] && chmod -x "$0")",
       R"(Failed to add slide 'Say "hi"': Permission denied (os error 13))", 2},
      {"the tool removed after the theme", R"([ $n = 2 ] && rm "$0")", "", 2},
  };
  for (const auto& c : cases) {
    FakeOfficeCli fake(c.behaviour);
    RecordedEvents events;
    const std::string out = fake.path("d.pptx");
    fake.folder().write("docs/d.pptx", "the earlier deck");
    const auto run = export_ppt(fake, events, "# Say \"hi\"\n", out);
    ASSERT_FALSE(run.answer.ok()) << c.name;
    // An empty error in the table stands for the message about the missing tool, which depends on
    // the fake's path.
    const std::string error =
        c.error.empty() ? "OfficeCLI binary not found. Expected at: '" + fake.program() + "'" : c.error;
    EXPECT_EQ(run.answer.error(), error) << c.name;
    EXPECT_EQ(fake.runs().size(), c.runs) << c.name;
    EXPECT_EQ(inkpress::testing::read_bytes(out), "the earlier deck") << c.name;
    EXPECT_EQ(fake.documents_left(), std::vector<std::string>{"d.pptx"}) << c.name;
    // The theme run succeeds in every case but the first, yet it sends no progress event.
    EXPECT_TRUE(events.all().empty()) << c.name;
  }
}

}  // namespace
}  // namespace inkpress::office
