// PDF export with fake browsers: small scripts that record how they were
// started and then behave as the case needs.

#include "commands/pdf/pdf_export.hpp"

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <future>
#include <iostream>
#include <sstream>

#include "commands/command_table.hpp"
#include "lib/router.hpp"
#include "platform/file_io.hpp"
#include "support/calls.hpp"
#include "support/temp_folder.hpp"

namespace inkpress::pdf {
namespace {
namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::read_bytes;

// Every fake browser starts like this: it writes its arguments, one a line,
// and the permissions of the staged file and of its folder beside itself,
// and finds the staged file ($last) and the PDF path ($out).
constexpr const char* kFakeBrowserStart = R"sh(#!/bin/sh
here=$(dirname "$0")
printf '%s\n' "$@" > "$here/arguments"
for last; do :; done
stat -c '%a' "$last" "$(dirname "$last")" > "$here/modes"
out=
for a; do case $a in --print-to-pdf=*) out=${a#--print-to-pdf=};; esac; done
)sh";

// The "PDF" is a copy of the page it was given, which shows what was printed.
constexpr const char* kPrints = R"(cp "$last" "$out")";

// Splits on newlines with getline, so a trailing newline adds no empty last element but an empty
// line in the middle does: "a\n\nb\n" gives {"a", "", "b"}. The FAILED-line check below depends on
// this when it rejoins lines with "\n".
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Each test gets a fresh TempFolder. temp() is handed to the export as its temporary folder.
// staging() is the per-user folder the tests expect the export to create inside it.
class PdfExport : public ::testing::Test {
 protected:
  fs::path temp() const { return dir.path() / "tmp"; }
  // The effective user id is part of the name, so a folder of the same base name without the id is
  // never used (see the staging-folder cases).
  fs::path staging() const { return temp() / ("inkpress_pdf-" + std::to_string(::geteuid())); }
  // Both the folder and the file name contain a space, so every path argument must reach the
  // browser whole.
  std::string output() const { return dir / "out files/doc 1.pdf"; }

  std::string fake_browser(const std::string& behaviour) {
    // The script always lands at bin/browser, so each call replaces the previous fake, and the
    // files it records ("arguments", "modes") land in bin/ beside it.
    const auto path = dir.write("bin/browser", kFakeBrowserStart + behaviour + "\n");
    ::chmod(path.c_str(), 0755);
    return path;
  }

  // The browser is the second place looked at; the first does not exist.
  PrintSetup setup(const std::string& browser, std::chrono::seconds limit = 60s) const {
    // The first candidate never exists, so finding the browser depends on the existence check
    // passing over an absent path to the second candidate.
    return {temp(), {dir / "bin/absent", browser}, platform::exists, limit};
  }

  // Reads one of the files the fake browser wrote into bin/ and splits it into lines.
  std::vector<std::string> recorded(const char* name) const { return lines_of(read_bytes(dir / ("bin/" + std::string(name)))); }

  // The names in the output's folder: what an export left there.
  std::vector<std::string> beside_output() const {
    std::vector<std::string> names;
    // The listing order is unspecified, but every comparison below expects zero or one name, so
    // order never matters.
    for (const auto& entry : fs::directory_iterator(fs::path(output()).parent_path()))
      names.push_back(entry.path().filename());
    return names;
  }

  std::vector<std::string> left_in_staging() const {
    std::vector<std::string> names;
    // The error_code overload returns an empty list when staging() does not exist. So "nothing
    // left" holds both when the export removed its folder's contents and when it never created the
    // folder.
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(staging(), ignored)) names.push_back(entry.path().string());
    return names;
  }

  // The output folder must exist before any export, because the export writes its temporary PDF
  // inside it.
  void SetUp() override { fs::create_directories(fs::path(output()).parent_path()); }

  testing::TempFolder dir;
};

TEST_F(PdfExport, TheBrowserPrintsAPrivateCopyOfThePageWithTheFixedArguments) {
  const std::string html = "<!DOCTYPE html><html><body><p>第一页</p></body></html>";
  const auto browser = fake_browser(kPrints);
  ::testing::internal::CaptureStderr();
  // The fake copies the staged page to the PDF path, so the output's bytes are exactly what the
  // export staged.
  const auto printed = print_html_to_pdf(setup(browser), html, output());
  const std::string log = ::testing::internal::GetCapturedStderr();
  ASSERT_TRUE(printed.ok()) << printed.error();
  // Equality with the UTF-8 HTML shows the page was staged byte for byte, non-ASCII text included.
  EXPECT_EQ(read_bytes(output()), html);

  const auto arguments = recorded("arguments");
  // Six fixed flags plus the staged page, which must come last because the fake takes its final
  // argument as the page.
  ASSERT_EQ(arguments.size(), 7u);
  const std::string staged = arguments.back();
  // The browser prints beside the output, under a temporary name renamed over it.
  const std::string printed_to = arguments[4].substr(std::string("--print-to-pdf=").size());
  EXPECT_EQ(arguments, (std::vector<std::string>{"--headless", "--disable-gpu", "--no-sandbox",
                                                 "--print-to-pdf-no-header", "--print-to-pdf=" + printed_to,
                                                 "--no-pdf-header-footer", staged}));
  // Same folder as the output, so the final rename never crosses filesystems.
  EXPECT_EQ(fs::path(printed_to).parent_path(), fs::path(output()).parent_path());
  EXPECT_TRUE(fs::path(printed_to).filename().string().starts_with(".doc 1.pdf.")) << printed_to;
  EXPECT_TRUE(printed_to.ends_with(".tmp.pdf")) << printed_to;
  // After success only the final name remains, so the temporary PDF was renamed rather than
  // copied.
  EXPECT_EQ(beside_output(), std::vector<std::string>{"doc 1.pdf"});
  EXPECT_EQ(fs::path(staged).parent_path(), staging());
  EXPECT_TRUE(fs::path(staged).filename().string().starts_with("export-")) << staged;
  EXPECT_EQ(fs::path(staged).extension(), ".html");
  // The staged page is the user's only, in a folder closed to others, and gone afterwards.
  EXPECT_EQ(recorded("modes"), (std::vector<std::string>{"600", "700"}));
  EXPECT_EQ(left_in_staging(), std::vector<std::string>{});

  // The log has exactly three lines, and the second and third only make sense in this order: the
  // temporary path is announced before the rename to the output.
  EXPECT_EQ(log, "[html_to_pdf] browser=" + browser + ", html=" + staged + ", output=" + output() +
                     "\n[html_to_pdf] printing to " + printed_to + ", renamed to the output once written" +
                     "\n[html_to_pdf] SUCCESS → " + output() + "\n");
}

TEST_F(PdfExport, ABrowserThatDoesNotDeliverAPdfFailsTheExport) {
  const std::string failed = "浏览器 PDF 生成失败: ";
  // The expected FAILED text covers the third log line onward. The first two lines are the browser
  // and "printing to" lines shown in the first test.
  struct Case {
    std::string behaviour;
    std::string error;
    std::string log;  // the FAILED line
  };
  const Case cases[] = {
      {R"(printf '\n  message\n' >&2; exit 1)", failed + "message", "[html_to_pdf] FAILED: \n  message\n\n"},
      {R"(printf 'half written\377\n' >&2; exit 2)", failed + "half written\xEF\xBF\xBD",
       "[html_to_pdf] FAILED: half written\xEF\xBF\xBD\n\n"},
      {"exit 3", failed + "浏览器退出码 3", "[html_to_pdf] FAILED: \n"},
      {"kill -KILL $$", failed + "浏览器异常结束", "[html_to_pdf] FAILED: \n"},
      {"exit 0", failed + "浏览器没有写出 PDF 文件 '" + output() + "'",
       "[html_to_pdf] FAILED: 浏览器没有写出 PDF 文件 '" + output() + "'\n"},
      {R"(: > "$out")", failed + "浏览器没有写出 PDF 文件 '" + output() + "'",
       "[html_to_pdf] FAILED: 浏览器没有写出 PDF 文件 '" + output() + "'\n"},
      {R"(rm "$out"; mkdir "$out")", failed + "浏览器没有写出 PDF 文件 '" + output() + "'",
       "[html_to_pdf] FAILED: 浏览器没有写出 PDF 文件 '" + output() + "'\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.behaviour);
    // Starts each case with no output file, so a leftover from an earlier case cannot satisfy or
    // spoil the checks.
    fs::remove_all(output());
    ::testing::internal::CaptureStderr();
    // Rewrites bin/browser with this case's behaviour before every export.
    const auto printed = print_html_to_pdf(setup(fake_browser(c.behaviour)), "<p>x</p>", output());
    const auto log = lines_of(::testing::internal::GetCapturedStderr());
    ASSERT_FALSE(printed.ok());
    EXPECT_EQ(printed.error(), c.error);
    // Lines from index 2 on are rejoined with "\n". For the first case the captured log ends
    // "FAILED: \n  message\n\n", which splits into "[html_to_pdf] FAILED: ", "  message" and "",
    // then rejoins to the expected text.
    ASSERT_GE(log.size(), 3u);
    std::string failed_lines;
    for (std::size_t i = 2; i < log.size(); ++i) failed_lines += log[i] + "\n";
    EXPECT_EQ(failed_lines, c.log);
    EXPECT_EQ(left_in_staging(), std::vector<std::string>{});
    // An empty folder means neither the output nor a half-written temporary PDF survived the
    // failure.
    EXPECT_EQ(beside_output(), std::vector<std::string>{});
  }
}

// A print that fails, whenever it fails, costs nothing of the PDF that was
// at the path before: not when the browser prints nothing, nor half a file,
// nor when the disk is full.
TEST_F(PdfExport, AnEarlierPdfAtThePathStaysWholeWhenAPrintFails) {
  // An earlier export sits at the path before every case.
  dir.write("out files/doc 1.pdf", "%PDF old export");
  const struct {
    std::string behaviour;
    std::string error;
  } cases[] = {
      {"exit 0", "浏览器 PDF 生成失败: 浏览器没有写出 PDF 文件 '" + output() + "'"},
      {R"(printf '%%PDF half' > "$out"; echo 'crashed' >&2; exit 1)", "浏览器 PDF 生成失败: crashed"},
      {R"(printf '%%PDF half' > "$out"; kill -KILL $$)", "浏览器 PDF 生成失败: 浏览器异常结束"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.behaviour);
    ::testing::internal::CaptureStderr();
    const auto printed = print_html_to_pdf(setup(fake_browser(c.behaviour)), "<p>new</p>", output());
    ::testing::internal::GetCapturedStderr();
    ASSERT_FALSE(printed.ok());
    EXPECT_EQ(printed.error(), c.error);
    // The browser only ever writes to the temporary name, so a half-written file or a killed
    // browser never touches the earlier PDF.
    EXPECT_EQ(read_bytes(output()), "%PDF old export");
    // The partial temporary file is also removed, leaving only the earlier PDF.
    EXPECT_EQ(beside_output(), std::vector<std::string>{"doc 1.pdf"});
  }

  // After the failures, a good print at the same path replaces the earlier PDF.
  ASSERT_TRUE(print_html_to_pdf(setup(fake_browser(kPrints)), "<p>new</p>", output()).ok());
  EXPECT_EQ(read_bytes(output()), "<p>new</p>");
}

// The backgrounded sleep inherits the browser's stdout and stderr. An export that waited for those
// streams to close would hang for its full 600 seconds, well past the 1 second limit.
TEST_F(PdfExport, ABrowserStillRunningAtTheLimitIsEndedAndTheExportFails) {
  // The browser's helper shares its streams; it must not keep the export waiting.
  const auto printed =
      print_html_to_pdf(setup(fake_browser("sleep 600 & exec sleep 600"), 1s), "<p>x</p>", output());
  ASSERT_FALSE(printed.ok());
  // The limit appears in the error in whole seconds.
  EXPECT_EQ(printed.error(), "浏览器 PDF 生成失败: 浏览器在 1 秒内没有完成，已被结束");
  EXPECT_EQ(left_in_staging(), std::vector<std::string>{});
}

// Both exports share one staging folder and one fake browser script.
TEST_F(PdfExport, ExportsAtTheSameTimePrintTheirOwnPages) {
  // Each browser waits before reading its page, so the second export stages
  // its page while the first browser still has to read its own.
  const auto browser = fake_browser(std::string("sleep 0.5; ") + kPrints);
  const std::string first = dir / "first.pdf", second = dir / "second.pdf";
  // The lambdas capture by reference; both get() calls return before the locals go out of scope.
  auto one = std::async(std::launch::async, [&] { return print_html_to_pdf(setup(browser), "<p>one</p>", first); });
  auto two = std::async(std::launch::async, [&] { return print_html_to_pdf(setup(browser), "<p>two</p>", second); });
  const auto one_done = one.get(), two_done = two.get();
  ASSERT_TRUE(one_done.ok()) << one_done.error();
  ASSERT_TRUE(two_done.ok()) << two_done.error();
  // Each PDF holds its own page, so the two staged pages had distinct names and neither overwrote
  // the other.
  EXPECT_EQ(read_bytes(first), "<p>one</p>");
  EXPECT_EQ(read_bytes(second), "<p>two</p>");
  EXPECT_EQ(left_in_staging(), std::vector<std::string>{});
}

TEST_F(PdfExport, NoBrowserAndABrowserThatCannotStartLeaveNothingBehind) {
  // The file exists, so the lookup accepts it, but without the execute bit starting it fails with
  // EACCES.
  const auto not_executable = dir.write("bin/browser", "#!/bin/sh\nexit 0\n");
  ::chmod(not_executable.c_str(), 0644);
  struct Case {
    PrintSetup setup;
    std::string error;
  };
  // The first case has both candidates absent, so no browser is found and the process is never
  // started. The second case finds a browser that cannot be executed, and the system's text and
  // errno are carried into the message.
  const Case cases[] = {
      {{temp(), {dir / "bin/absent", dir / "bin/also-absent"}, platform::exists, 60s},
       "未找到 Chrome 或 Edge 浏览器。请在系统打印对话框中选择「另存为 PDF」"},
      {setup(not_executable), "无法启动浏览器进程 '" + not_executable + "': Permission denied (os error 13)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.error);
    const auto printed = print_html_to_pdf(c.setup, "<p>x</p>", output());
    ASSERT_FALSE(printed.ok());
    EXPECT_EQ(printed.error(), c.error);
    // Neither failure may create the output or leave a staged page behind.
    EXPECT_FALSE(fs::exists(output()));
    EXPECT_EQ(left_in_staging(), std::vector<std::string>{});
  }
}

TEST_F(PdfExport, TheStagingFolderMustBeAFolderOfThisUserOnly) {
  const auto browser = fake_browser(kPrints);
  const std::string no_folder = "无法创建临时目录: ";
  struct Case {
    std::string name;
    // prepare returns false when chown is refused, which for a non-root run means the case is
    // reported and skipped rather than failed.
    std::function<bool()> prepare;  // false: the case cannot be set up here
    std::string error;              // empty: the export succeeds
  };
  // These cases cover: a file where the temporary folder should be; a file at the staging path; a
  // foreign folder under the id-less name, which is simply ignored; a symbolic link at the staging
  // path, refused rather than followed; a staging folder owned by another user; and our own folder
  // left open to all, which is accepted.
  const Case cases[] = {
      {"temporary folder is a file", [&] { return !dir.write("tmp", "").empty(); },
       no_folder + "Not a directory (os error 20)"},
      {"staging folder is a file", [&] { return !dir.write("tmp/" + staging().filename().string(), "").empty(); },
       no_folder + "Not a directory (os error 20)"},
      // Each user's staging folder has a name of its own.
      {"another user's folder under the name without the user's id",
       [&] {
         fs::create_directories(temp() / "inkpress_pdf");
         return ::chown((temp() / "inkpress_pdf").c_str(), 65534, 65534) == 0;
       },
       ""},
      {"staging folder is a link",
       [&] {
         fs::create_directories(dir.path() / "elsewhere");
         fs::create_directories(temp());
         fs::create_directory_symlink(dir.path() / "elsewhere", staging());
         return true;
       },
       no_folder + "'" + staging().string() + "' is a symbolic link, not a folder"},
      {"staging folder of another user",
       [&] {
         fs::create_directories(staging());
         return ::chown(staging().c_str(), 65534, 65534) == 0;
       },
       no_folder + "'" + staging().string() + "' belongs to another user"},
      {"staging folder of ours, open to all",
       [&] {
         fs::create_directories(staging());
         fs::permissions(staging(), fs::perms::all);
         return true;
       },
       ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from no temporary folder and no link target, so one case's setup cannot
    // leak into the next.
    fs::remove_all(temp());
    fs::remove_all(dir.path() / "elsewhere");
    if (!c.prepare()) {
      std::cerr << "not checked (needs root): " << c.name << '\n';
      continue;
    }
    const auto printed = print_html_to_pdf(setup(browser), "<p>x</p>", output());
    if (c.error.empty()) {
      ASSERT_TRUE(printed.ok()) << printed.error();
      // Even for a folder that was opened to everyone, the browser sees a 700 folder and a 600
      // page, so the export narrows the permissions of a folder it reuses.
      EXPECT_EQ(recorded("modes"), (std::vector<std::string>{"600", "700"}));
    } else {
      ASSERT_FALSE(printed.ok());
      EXPECT_EQ(printed.error(), c.error);
    }
  }
}

TEST_F(PdfExport, APageThatDoesNotFitTheTemporaryFolderIsNotLeftThere) {
  fs::create_directories(temp());
  // A 64 KiB tmpfs over the temporary folder cannot hold the 1 MiB page; mounting requires root,
  // otherwise the test is skipped.
  if (::mount("tmpfs", temp().c_str(), "tmpfs", 0, "size=64k") != 0) GTEST_SKIP() << "mounting a small tmpfs needs root";
  // Unmounts in its destructor, so the tmpfs goes away even when an ASSERT returns early.
  struct Unmount {
    std::string path;
    ~Unmount() { ::umount(path.c_str()); }
  } unmount{temp().string()};

  const auto printed = print_html_to_pdf(setup(fake_browser(kPrints)), std::string(1 << 20, 'x'), output());
  ASSERT_FALSE(printed.ok());
  EXPECT_EQ(printed.error(), "无法写入临时 HTML: No space left on device (os error 28)");
  EXPECT_EQ(left_in_staging(), std::vector<std::string>{});
  // No "arguments" file means the browser was never started once staging failed.
  EXPECT_FALSE(fs::exists(dir / "bin/arguments"));
}

TEST_F(PdfExport, APdfThatDoesNotFitTheDiskLeavesTheEarlierOneWhole) {
  const fs::path disk = fs::path(output()).parent_path();
  // Only the output folder is limited, so staging in temp() succeeds and the write of the 1 MiB
  // PDF beside the output is what runs out of space.
  if (::mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=64k") != 0) GTEST_SKIP() << "mounting a small tmpfs needs root";
  struct Unmount {
    std::string path;
    ~Unmount() { ::umount(path.c_str()); }
  } unmount{disk.string()};
  // Written after mounting, because the tmpfs hides whatever the folder held before.
  dir.write("out files/doc 1.pdf", "%PDF old export");

  ::testing::internal::CaptureStderr();
  const auto printed = print_html_to_pdf(setup(fake_browser(kPrints)), std::string(1 << 20, 'x'), output());
  ::testing::internal::GetCapturedStderr();
  ASSERT_FALSE(printed.ok());
  // Only the system's text is checked, since the rest of the message depends on which step hit the
  // full disk.
  EXPECT_NE(printed.error().find("No space left on device"), std::string::npos) << printed.error();
  EXPECT_EQ(read_bytes(output()), "%PDF old export");
  // The partial temporary PDF is removed as well, leaving only the earlier file.
  EXPECT_EQ(beside_output(), std::vector<std::string>{"doc 1.pdf"});
}

TEST(PdfCommand, BothArgumentsAreRequired) {
  NullEventSink events;
  TaskPool pool;
  const Router router(command_table(), events, pool);
  // Only htmlContent is given, so the router rejects the call before any export runs, naming the
  // missing key.
  const auto answer = testing::call_and_wait(router, "html_to_pdf", {{"htmlContent", "<p>x</p>"}});
  ASSERT_FALSE(answer.ok());
  EXPECT_EQ(answer.error(), "command html_to_pdf missing required key outputPath");
}

}  // namespace
}  // namespace inkpress::pdf
