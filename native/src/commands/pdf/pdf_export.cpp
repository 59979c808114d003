#include "commands/pdf/pdf_export.hpp"

#include <sys/stat.h>

#include <cstdio>
#include <optional>

#include "lib/utf8.hpp"
#include "platform/child_process.hpp"
#include "platform/file_io.hpp"
#include "platform/private_files.hpp"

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

// What is at the output path before the browser runs, so that a PDF left
// there by an earlier export is not taken for the new one.
struct FileMark {
  bool exists = false;
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  timespec modified{};

  static FileMark of(const struct stat& info) {
    return {true, info.st_dev, info.st_ino, info.st_size, info.st_mtim};
  }

  bool same_as(const FileMark& other) const {
    return exists == other.exists && device == other.device && inode == other.inode && size == other.size &&
           modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec;
  }
};

FileMark mark_of(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 ? FileMark::of(info) : FileMark{};
}

// A new or rewritten regular file with something in it.
bool wrote_pdf(const std::string& output_path, const FileMark& before) {
  struct stat info {};
  if (::stat(output_path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size == 0) return false;
  return !FileMark::of(info).same_as(before);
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
  const fs::path folder = setup.temp_folder / "inkpress_pdf";
  if (auto ready = platform::ensure_private_folder(folder); !ready) return fail("无法创建临时目录: " + ready.error());

  // Each export stages a file of its own, so exports running at the same
  // time never print each other's document.
  auto written = platform::write_new_private_file(folder, "export-", ".html", html_content);
  if (!written) return fail("无法写入临时 HTML: " + written.error());
  StagedFile staged(*written);

  const auto browser = find_browser(setup.browsers, setup.exists);
  if (!browser) return fail("未找到 Chrome 或 Edge 浏览器。请在系统打印对话框中选择「另存为 PDF」");

  log_line("browser=" + browser->string() + ", html=" + staged.path().string() + ", output=" + output_path);
  const FileMark before = mark_of(output_path);
  const auto run = platform::run_child({*browser, browser_arguments(output_path, staged.path().string()),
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
  if (!wrote_pdf(output_path, before)) return print_failure("浏览器没有写出 PDF 文件 '" + output_path + "'");

  log_line("SUCCESS → " + output_path);
  return success();
}

Status html_to_pdf(std::string html_content, std::string output_path) {
  return print_html_to_pdf(system_print_setup(), html_content, output_path);
}

}  // namespace inkpress::pdf
