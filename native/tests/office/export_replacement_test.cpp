// The exports with the real officecli where the disk, the folder or the tool
// fails for real: whatever was at the output keeps every byte and nothing the
// export built is left; and what the tool could not be given before (texts
// longer than a process argument, NUL characters, two exports at once).

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>

#include <algorithm>
#include <functional>
#include <future>
#include <random>

#include "commands/command_table.hpp"
#include "commands/office/officecli.hpp"
#include "lib/router.hpp"
#include "office/fake_officecli.hpp"
#include "support/calls.hpp"
#include "support/temp_folder.hpp"

namespace inkpress::office {
namespace {
namespace fs = std::filesystem;
using inkpress::testing::read_bytes;
using inkpress::testing::TempFolder;
using testing::RecordedEvents;

using Export = std::function<Result<OfficeResult>(const OfficeCLI&, EventSink&, const std::string&, const std::string&)>;

struct Kind {
  const char* extension;
  Export run;
  // A document of `text` in the form this export takes it.
  std::function<std::string(const std::string& text)> document;
};

const Kind kKinds[] = {
    {"docx",
     [](const OfficeCLI& tool, EventSink& events, const std::string& content, const std::string& output) {
       return tool.export_word(events, content, output);
     },
     [](const std::string& text) { return "# Report\n\n" + text + "\n"; }},
    {"pptx", &OfficeCLI::export_ppt, [](const std::string& text) { return "## Slide\n" + text + "\n"; }},
    {"xlsx", &OfficeCLI::export_excel, [](const std::string& text) { return "| a |\n|---|\n| " + text + " |\n"; }},
};

OfficeCLI real_tool() { return OfficeCLI(program_tool_places()); }

// Letters that do not pack: a document of them stays about their size.
std::string unpackable_text(std::size_t size) {
  std::mt19937 random(7);
  std::string text(size, 'a');
  for (char& c : text) c = static_cast<char>('a' + random() % 26);
  return text;
}

std::vector<std::string> names_in(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// A small tmpfs of the test's own; mounting needs root.
class SmallDisk {
 public:
  SmallDisk(const fs::path& at, const char* size) : at_(at) {
    fs::create_directories(at);
    mounted_ = ::mount("tmpfs", at.c_str(), "tmpfs", 0, size) == 0;
  }
  ~SmallDisk() {
    if (mounted_) ::umount(at_.c_str());
  }
  bool mounted() const { return mounted_; }
  bool make_read_only() const {
    return ::mount("tmpfs", at_.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr) == 0;
  }

 private:
  fs::path at_;
  bool mounted_ = false;
};

Result<OfficeResult> run_export(const OfficeCLI& tool, const Kind& kind, const std::string& content,
                                const std::string& output) {
  RecordedEvents events;
  return testing::capture_export([&] { return kind.run(tool, events, content, output); }).answer;
}

TEST(ExportReplacement, AFullDiskKeepsTheEarlierFileWhole) {
  TempFolder dir;
  const SmallDisk disk(dir.path() / "disk", "size=96k");
  if (!disk.mounted()) GTEST_SKIP() << "mounting a small tmpfs needs root";
  const std::string earlier = unpackable_text(9781);
  for (const Kind& kind : kKinds) {
    const std::string name = std::string("report.") + kind.extension;
    const std::string output = dir / ("disk/" + name);
    dir.write("disk/" + name, earlier);
    const auto answer = run_export(real_tool(), kind, kind.document(unpackable_text(150 * 1024)), output);
    ASSERT_FALSE(answer.ok()) << kind.extension;
    EXPECT_NE(answer.error().find("No space left on device"), std::string::npos) << answer.error();
    EXPECT_EQ(read_bytes(output), earlier) << kind.extension;
    EXPECT_EQ(names_in(dir.path() / "disk"), std::vector<std::string>{name}) << kind.extension;
    fs::remove(output);
  }
}

TEST(ExportReplacement, AReadOnlyFolderOrAMissingOneIsSaidAndChangesNothing) {
  TempFolder dir;
  const SmallDisk disk(dir.path() / "disk", "size=1m");
  if (!disk.mounted()) GTEST_SKIP() << "mounting a small tmpfs needs root";
  for (const Kind& kind : kKinds) dir.write(std::string("disk/keep.") + kind.extension, "the earlier file");
  ASSERT_TRUE(disk.make_read_only());
  const char* first_words[] = {"Failed to create document: '", "Failed to create presentation: '",
                               "Failed to create workbook: '"};
  for (std::size_t k = 0; k < std::size(kKinds); ++k) {
    const Kind& kind = kKinds[k];
    const std::string output = dir / (std::string("disk/keep.") + kind.extension);
    const auto read_only = run_export(real_tool(), kind, kind.document("text"), output);
    ASSERT_FALSE(read_only.ok()) << kind.extension;
    EXPECT_EQ(read_only.error(), first_words[k] + output + "': Read-only file system (os error 30)");
    EXPECT_EQ(read_bytes(output), "the earlier file");

    const std::string nowhere = dir / (std::string("gone/new.") + kind.extension);
    const auto missing = run_export(real_tool(), kind, kind.document("text"), nowhere);
    ASSERT_FALSE(missing.ok()) << kind.extension;
    EXPECT_EQ(missing.error(), first_words[k] + nowhere + "': No such file or directory (os error 2)");
  }
  EXPECT_EQ(names_in(dir.path() / "disk"), (std::vector<std::string>{"keep.docx", "keep.pptx", "keep.xlsx"}));
}

// The tool is the real one, started with a file size limit of 16 KiB: the
// system ends it in the middle of writing a document larger than that.
TEST(ExportReplacement, AToolEndedMidWriteLeavesTheEarlierFileAndNoTemporaryFile) {
  TempFolder dir;
  const auto real = real_tool().locate();
  ASSERT_TRUE(real.ok()) << real.error();
  const std::string limited = dir.write("bin/officecli-limited", "#!/bin/sh\nulimit -f 32\nexec '" + real->string() +
                                                                     "' \"$@\"\n");
  ::chmod(limited.c_str(), 0755);
  const OfficeCLI tool(ToolPlaces{dir.path() / "bin", std::nullopt, "officecli-limited"});
  for (const Kind& kind : kKinds) {
    const std::string name = std::string("report.") + kind.extension;
    const std::string output = dir.write("docs/" + name, "the earlier file");
    const auto answer = run_export(tool, kind, kind.document(unpackable_text(40 * 1024)), output);
    ASSERT_FALSE(answer.ok()) << kind.extension;
    EXPECT_EQ(read_bytes(output), "the earlier file") << kind.extension;
    EXPECT_EQ(names_in(dir.path() / "docs"), std::vector<std::string>{name}) << kind.extension;
    fs::remove(output);
  }
}

// What the Word and PowerPoint imports read back of a document.
std::string read_back(const std::string& path) {
  const auto answer = path.ends_with(".docx") ? real_tool().import_word(path) : real_tool().import_ppt(path);
  EXPECT_TRUE(answer.ok()) << answer.error();
  return answer.ok() && answer->content ? *answer->content : std::string();
}

// A pasted line (a long key, a minified record) can be far longer than a
// process argument may be (128 KiB); it reaches the tool whole all the same.
TEST(ExportReplacement, ALineOf200KiBIsExportedWhole) {
  TempFolder dir;
  const std::string line = "Pasted: " + unpackable_text(200 * 1024);
  for (const Kind& kind : {kKinds[0], kKinds[1]}) {
    const std::string output = dir / (std::string("long.") + kind.extension);
    const auto answer = run_export(real_tool(), kind, kind.document(line), output);
    ASSERT_TRUE(answer.ok()) << kind.extension << ": " << answer.error();
    EXPECT_NE(read_back(output).find(line), std::string::npos) << kind.extension;
    EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{std::string("long.") + kind.extension});
    fs::remove(output);
  }
}

TEST(ExportReplacement, TheTextAfterANulCharacterIsKept) {
  TempFolder dir;
  for (const Kind& kind : {kKinds[0], kKinds[1]}) {
    const std::string output = dir / (std::string("nul.") + kind.extension);
    RecordedEvents events;
    const auto run = testing::capture_export(
        [&] { return kind.run(real_tool(), events, kind.document(std::string("before\0after", 12)), output); });
    ASSERT_TRUE(run.answer.ok()) << run.answer.error();
    EXPECT_NE(read_back(output).find("beforeafter"), std::string::npos) << kind.extension;
    EXPECT_NE(run.log.find("content holds 1 NUL character(s): each is left out, the text after it kept\n"),
              std::string::npos)
        << run.log;
  }
}

// Two exports to one path called at once, as the window may: each answers,
// and the file is the whole document of one of them, never a mix.
TEST(ExportReplacement, TwoExportsToOnePathGiveOneWholeDocument) {
  TempFolder dir;
  NullEventSink events;
  TaskPool pool;
  const Router router(command_table(), events, pool);
  const std::string output = dir / "same.docx";
  std::string first, second;
  for (int i = 0; i < 80; ++i) {
    first += "first " + std::to_string(i) + "\n\n";
    second += "second " + std::to_string(i) + "\n\n";
  }
  ::testing::internal::CaptureStderr();
  auto one = inkpress::testing::start_call(router, "office_export_word", {{"content", first}, {"outputPath", output}});
  auto two = inkpress::testing::start_call(router, "office_export_word", {{"content", second}, {"outputPath", output}});
  const auto first_answer = one.get();
  const auto second_answer = two.get();
  ::testing::internal::GetCapturedStderr();
  ASSERT_TRUE(first_answer.ok()) << first_answer.error();
  ASSERT_TRUE(second_answer.ok()) << second_answer.error();

  const std::string text = read_back(output);
  std::size_t firsts = 0, seconds = 0;
  for (std::size_t at = 0; (at = text.find("first ", at)) != std::string::npos; ++at) ++firsts;
  for (std::size_t at = 0; (at = text.find("second ", at)) != std::string::npos; ++at) ++seconds;
  EXPECT_TRUE((firsts == 80 && seconds == 0) || (firsts == 0 && seconds == 80)) << firsts << " and " << seconds;
  EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"same.docx"});
}

}  // namespace
}  // namespace inkpress::office
