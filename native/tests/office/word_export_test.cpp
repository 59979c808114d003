// Word export against a fake tool: the runs it makes, what it logs, the
// progress it sends and what it leaves on disk when a step fails.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "commands/office/office_log.hpp"
#include "commands/office/officecli.hpp"
#include "office/fake_officecli.hpp"

namespace inkpress::office {
namespace {
namespace fs = std::filesystem;
using testing::Arguments;
using testing::FakeOfficeCli;
using testing::Progress;
using testing::RecordedEvents;

// Runs the export through capture_export, which returns the answer together with the log text
// written while it ran.
testing::CapturedExport export_word(const FakeOfficeCli& fake, RecordedEvents& events, const std::string& content,
                   const std::string& output) {
  return testing::capture_export([&] { return fake.tool().export_word(events, content, output); });
}

// Builds the argument list expected for one add: the document, the /body parent and the type, then
// one "--prop" pair per property, in the given order.
Arguments add(const std::string& output, std::vector<std::string> props, const std::string& type = "blocks") {
  Arguments arguments{"add", output, "/body", "--type", type};
  for (auto& prop : props) {
    arguments.push_back("--prop");
    arguments.push_back(std::move(prop));
  }
  return arguments;
}

// The blocks of one add as the tool reads them.
std::string blocks(const std::string& json) { return "json=" + json; }

TEST(WordExport, ThreeBlocksAreOneCreateAndThreeAddsWithEveryLogLine) {
  // $n counts the fake's runs from 1, so run 1 is the create. Its padded output shows up trimmed
  // in the log as "stdout=created".
  FakeOfficeCli fake(R"(case $n in 1) echo ' created ';; esac)");
  RecordedEvents events;
  const std::string output = fake.path("report \"one\".docx");
  const auto run = export_word(fake, events, "First \"one\"\n\n- second\n> third\n", output);
  ASSERT_TRUE(run.answer.ok()) << run.answer.error();
  EXPECT_EQ(Json(*run.answer).dump(), Json(answered(output)).dump());
  // Every run targets the staged path. The output path only appears once every step has succeeded
  // and the staged file has been renamed to it.
  const std::string staged = fake.staged_for(output);
  const std::vector<std::string> props{
      blocks(R"([{"runs":[{"text":"First \"one\""}],"type":"paragraph"}])"),
      blocks(R"([{"list":{"kind":"bullet","level":0},"runs":[{"text":"second"}],"type":"paragraph"}])"),
      blocks(R"([{"runs":[{"text":"third"}],"style":"Quote","type":"paragraph"}])")};
  // One create, then one add per element, in document order. The quote line directly after the
  // list item still becomes its own element.
  EXPECT_EQ(fake.runs(), (std::vector<Arguments>{{"create", staged}, add(staged, {props[0]}), add(staged, {props[1]}),
                                                 add(staged, {props[2]})}));
  // Only the renamed document is left in the folder; the staged file is gone.
  EXPECT_EQ(fake.documents_left(), std::vector<std::string>{"report \"one\".docx"});
  // With three elements, only the first and last steps send progress.
  EXPECT_EQ(progress_of(events), (std::vector<Progress>{{1, 3, 33, "word"}, {3, 3, 100, "word"}}));

  const std::string w = "[OfficeCLI::export_word] ";
  // content.len() counts bytes: 11 + 2 + 8 + 1 + 7 + 1 = 30. The preview and the element list both
  // come before any add. The add indexes count from 0 while the total is the element count.
  EXPECT_EQ(run.log, w + "=== START ===\n" +
                         w + "output_path = " + output + "\n" +
                         w + "content.len() = 30\n" +
                         w + "content preview (first 300 chars): First \"one\"\n\n- second\n> third\n\n" +
                         w + "officecli path = " + fake.program() + "\n" +
                         w + "building in " + staged + ", renamed to the output once every step succeeded\n" +
                         w + "Running: officecli create \"" + staged + "\"\n" +
                         w + "create exit_code=0, stdout=created, stderr=\n" +
                         "[markdown_to_elements] input length: 30 chars, 4 lines\n" +
                         w + "markdown_to_elements: 3 elements parsed\n" +
                         w + "  element[0]: parent=/body, type=blocks, props=" + quoted_list({props[0]}) + "\n" +
                         w + "  element[1]: parent=/body, type=blocks, props=" + quoted_list({props[1]}) + "\n" +
                         w + "  element[2]: parent=/body, type=blocks, props=" + quoted_list({props[2]}) + "\n" +
                         w + "add[0/3]: type=blocks, parent=/body\n" +
                         w + "add[1/3]: type=blocks, parent=/body\n" +
                         w + "add[2/3]: type=blocks, parent=/body\n" +
                         w + "renamed " + staged + " to " + output + "\n" +
                         w + "=== SUCCESS ===\n");
}

TEST(WordExport, LongDocumentsThinTheirLogAndProgress) {
  FakeOfficeCli fake;
  RecordedEvents events;
  std::string content;
  // 25 short paragraphs plus one long one make 26 elements. With the create, that is 27 runs.
  for (int i = 0; i < 25; ++i) content += "line " + std::to_string(i) + "\n\n";
  content += std::string(400, 'x');  // the preview stops after 300 characters
  const auto run = export_word(fake, events, "é" + content, fake.path("long.docx"));
  ASSERT_TRUE(run.answer.ok()) << run.answer.error();
  EXPECT_EQ(fake.runs().size(), 27u);
  // Progress goes out for the first add, then for every tenth, then for the last, each truncated:
  // 11*100/26 gives 42 and 21*100/26 gives 80.
  EXPECT_EQ(progress_of(events), (std::vector<Progress>{{1, 26, 3, "word"}, {11, 26, 42, "word"}, {21, 26, 80, "word"},
                                                        {26, 26, 100, "word"}}));
  // The preview counts characters, not bytes: the two-byte "é" is one of the 300.
  EXPECT_NE(run.log.find("content preview (first 300 chars): é" + content.substr(0, 299) + "\n"), std::string::npos);
  // Only elements 0 to 4 are listed, followed by a count of the other 21.
  EXPECT_NE(run.log.find("  element[4]: "), std::string::npos);
  EXPECT_EQ(run.log.find("  element[5]: "), std::string::npos);
  EXPECT_NE(run.log.find("  ... and 21 more elements\n"), std::string::npos);
  // Of the add lines, these cases show the first five and index 20 logged, while 5, 19 and 25 are
  // left out.
  for (const char* shown : {"add[4/26]", "add[20/26]"}) EXPECT_NE(run.log.find(shown), std::string::npos) << shown;
  for (const char* hidden : {"add[5/26]", "add[19/26]", "add[25/26]"})
    EXPECT_EQ(run.log.find(hidden), std::string::npos) << hidden;
}

// Content that parses to no elements is added whole as one "paragraph" with a text prop, quotes
// escaped and nothing else changed. Empty content gives a bare "text=". No progress is sent in
// this path.
TEST(WordExport, ATextWithoutBlocksAWordProcessorShowsIsAddedWholeAsOneParagraph) {
  const struct {
    std::string content;
    std::string text;
  } cases[] = {
      {"", "text="},
      {"<!-- \"x\" -->\n\n<div>\n</div>\n", "text=<!-- \\\"x\\\" -->\n\n<div>\n</div>\n"},
  };
  for (const auto& c : cases) {
    // Run 2 is the raw add. Its padded stderr appears trimmed in the log.
    FakeOfficeCli fake(R"(case $n in 2) echo ' done' >&2;; esac)");
    RecordedEvents events;
    const std::string output = fake.path("raw.docx");
    const auto run = export_word(fake, events, c.content, output);
    ASSERT_TRUE(run.answer.ok()) << run.answer.error();
    const std::string staged = fake.staged_for(output);
    EXPECT_EQ(fake.runs(), (std::vector<Arguments>{{"create", staged}, add(staged, {c.text}, "paragraph")}));
    EXPECT_TRUE(events.all().empty());
    const std::string w = "[OfficeCLI::export_word] ";
    // The log shows the text's length, counted after escaping, in place of the text itself.
    EXPECT_NE(run.log.find(w + "elements is empty, writing raw content as paragraph\n" + w +
                           "add raw: args=[\"add\", \"" + staged +
                           "\", \"/body\", \"--type\", \"paragraph\", \"--prop\", \"text=<" +
                           std::to_string(c.text.size() - 5) + " chars>\"]\n" + w +
                           "add raw exit_code=0, stdout=, stderr=done\n" + w + "renamed " + staged + " to " +
                           output + "\n" + w + "=== SUCCESS ===\n"),
              std::string::npos)
        << run.log;
  }
}

// Failures end the export at the failing step, whichever step it is: the
// document that was at the output keeps every byte, and nothing the export
// built is left beside it.
TEST(WordExport, TheFirstFailingStepEndsTheExport) {
  const struct {
    const char* name;
    std::string content;
    std::string behaviour;
    std::string error;  // {tool} stands for the fake's path
    std::size_t runs;
  } cases[] = {
      {"create refused", "a", R"(printf ' no room \n' >&2; exit 1)", "Failed to create document:  no room \n", 1},
      {"the seventh add refused", "a\n\nb\n\nc\n\nd\n\ne\n\nf\n\ng\n\nh", R"([ $n = 8 ] && { printf 'disk full' >&2; exit 1; })",
       "Failed to add element[6] (type=blocks): disk full", 8},
      {"an add ended by a signal", "a\n\nb", R"([ $n = 3 ] && kill -KILL $$)",
       "Failed to add element[1] (type=blocks): ", 3},
      {"error output that is not UTF-8", "a", R"([ $n = 2 ] && { printf '\377\376' >&2; exit 1; })",
       "Failed to add element[0] (type=blocks): [Non-UTF8 output: 2 bytes]", 2},
      {"the raw add refused", "<!-- -->", R"([ $n = 2 ] && { echo nope >&2; exit 3; })", "Failed to add text: nope\n", 2},
      {"the tool cannot start after create", "a\nb", R"(chmod -x "$0")",
       "Failed to add element: Permission denied (os error 13)", 1},
      {"the raw add cannot start", "", R"(chmod -x "$0")", "Failed to add text: Permission denied (os error 13)", 1},
      {"the tool removed after create", "a", R"(rm "$0")",
       "OfficeCLI binary not found. Expected at: '{tool}'", 1},
  };
  // The expected run count includes the failing run itself.
  for (const auto& c : cases) {
    FakeOfficeCli fake(c.behaviour);
    RecordedEvents events;
    const std::string output = fake.path("doc.docx");
    const std::string earlier = "an earlier document\n";
    // fake.path places the output under docs/, so this fills the output path with an earlier
    // document that must survive the failure byte for byte.
    fake.folder().write("docs/doc.docx", earlier);
    const auto run = export_word(fake, events, c.content, output);
    std::string error = c.error;
    // Replaces the {tool} marker with the fake's path, which is only known at run time.
    if (auto at = error.find("{tool}"); at != std::string::npos) error.replace(at, 6, fake.program());
    ASSERT_FALSE(run.answer.ok()) << c.name;
    EXPECT_EQ(run.answer.error(), error) << c.name;
    EXPECT_EQ(fake.runs().size(), c.runs) << c.name;
    EXPECT_EQ(inkpress::testing::read_bytes(output), earlier) << c.name;
    EXPECT_EQ(fake.documents_left(), std::vector<std::string>{"doc.docx"}) << c.name;
    EXPECT_EQ(run.log.find("=== SUCCESS ==="), std::string::npos) << c.name;
  }
}

TEST(WordExport, AToolThatCannotStartAtAllFailsBeforeAnythingIsWritten) {
  FakeOfficeCli fake;
  ::chmod(fake.program().c_str(), 0644);
  RecordedEvents events;
  const auto run = export_word(fake, events, "a", fake.path("doc.docx"));
  // When the program cannot be started, the create step reports the failure under its own prefix.
  EXPECT_EQ(run.answer.error(), "Failed to create document: Permission denied (os error 13)");
  fs::remove(fake.program());
  const auto missing = export_word(fake, events, "a", fake.path("doc.docx"));
  EXPECT_EQ(missing.answer.error(), "OfficeCLI binary not found. Expected at: '" + fake.program() + "'");
  // A missing program is detected before its path is logged, and neither failure sends any
  // progress.
  EXPECT_EQ(missing.log.find("officecli path"), std::string::npos);
  EXPECT_TRUE(events.all().empty());
}

}  // namespace
}  // namespace inkpress::office
