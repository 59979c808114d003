#include "commands/pdf/pdf_export.hpp"

#include <sys/stat.h>

#include <cstdio>

#include "lib/utf8.hpp"
#include "platform/child_process.hpp"
#include "platform/file_io.hpp"
#include "platform/private_files.hpp"
#include "platform/staged_replacement.hpp"

namespace inkpress::pdf {
namespace fs = std::filesystem;
namespace {

constexpr const char* kPrintFailed = "浏览器 PDF 生成失败: ";

void log_line(const std::string& text) {
  const std::string line = "[html_to_pdf] " + text + "\n";
  std::fputs(line.c_str(), stderr);  // one write, so lines of concurrent exports stay whole
}

Failure print_failure(const std::string& detail) {
  log_line("FAILED: " + detail);
  return fail(kPrintFailed + detail);
}

// The staged HTML goes when the export ends, however it ends.
class StagedFile {
 public:
  explicit StagedFile(fs::path path) : path_(std::move(path)) {}
  ~StagedFile() { remove(); }
  StagedFile(const StagedFile&) = delete;
  StagedFile& operator=(const StagedFile&) = delete;

  const fs::path& path() const { return path_; }
  void remove() {
    std::error_code ignored;
    if (!path_.empty()) fs::remove(path_, ignored);
    path_.clear();
  }

 private:
  fs::path path_;
};

// A regular file with something in it: a browser may answer 0 and print nothing.
bool wrote_pdf(const fs::path& printed) {
  struct stat info {};
  return ::lstat(printed.c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0;
}

Failure not_written(const std::string& output_path, const std::string& error) {
  return fail("无法写入 PDF 文件 '" + output_path + "': " + error);
}

}  // namespace

PrintSetup system_print_setup() {
  return {platform::system_temp_folder(), system_browser_candidates(), platform::exists, std::chrono::seconds(120)};
}

std::vector<std::string> browser_arguments(const std::string& output_path, const std::string& staged_html) {
  return {
      "--headless",
      "--disable-gpu",
      "--no-sandbox",
      "--print-to-pdf-no-header",
      "--print-to-pdf=" + output_path,
      // Browsers that no longer know the option above print the date, the
      // staged file's path and page numbers on every page without this one.
      "--no-pdf-header-footer",
      staged_html,
  };
}

Status print_html_to_pdf(const PrintSetup& setup, const std::string& html_content, const std::string& output_path) {
  const fs::path folder = setup.temp_folder / platform::per_user_name("inkpress_pdf");
  if (auto ready = platform::ensure_private_folder(folder); !ready) return fail("无法创建临时目录: " + ready.error());

  // Each export stages a file of its own, so exports running at the same
  // time never print each other's document.
  auto written = platform::write_new_private_file(folder, "export-", ".html", html_content);
  if (!written) return fail("无法写入临时 HTML: " + written.error());
  StagedFile staged(*written);

  // The browser prints beside the output under a temporary name, renamed
  // over the output only once a whole PDF is there: a failed print never
  // costs the file that was at the output before.
  auto printed = platform::StagedReplacement::beside(output_path);
  if (!printed) return not_written(output_path, printed.error());

  const auto browser = find_browser(setup.browsers, setup.exists);
  if (!browser) return fail("未找到 Chrome 或 Edge 浏览器。请在系统打印对话框中选择「另存为 PDF」");

  log_line("browser=" + browser->string() + ", html=" + staged.path().string() + ", output=" + output_path);
  log_line("printing to " + printed->path().string() + ", renamed to the output once written");
  const auto run = platform::run_child({*browser, browser_arguments(printed->path().string(), staged.path().string()),
                                        std::chrono::duration_cast<std::chrono::milliseconds>(setup.time_limit)});
  staged.remove();
  if (!run) return fail("无法启动浏览器进程 '" + browser->string() + "': " + run.error());

  if (run->ended_at_time_limit)
    return print_failure("浏览器在 " + std::to_string(setup.time_limit.count()) + " 秒内没有完成，已被结束");
  if (run->exit_code != 0) {
    const std::string error_output = to_valid_utf8(run->standard_error);
    log_line("FAILED: " + error_output);
    std::string detail(trim_white_space(error_output));
    if (detail.empty())
      detail = run->exit_code ? "浏览器退出码 " + std::to_string(*run->exit_code) : std::string("浏览器异常结束");
    return fail(kPrintFailed + detail);
  }
  if (!wrote_pdf(printed->path())) return print_failure("浏览器没有写出 PDF 文件 '" + output_path + "'");
  if (auto placed = printed->commit(); !placed) return not_written(output_path, placed.error());

  log_line("SUCCESS → " + output_path);
  return success();
}

Status html_to_pdf(std::string html_content, std::string output_path) {
  return print_html_to_pdf(system_print_setup(), html_content, output_path);
}

}  // namespace inkpress::pdf
