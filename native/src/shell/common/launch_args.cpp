/*
 * Parses command-line arguments into switches and positional arguments, and produces the version
 * and help texts. It also picks the Markdown file to open at start: the first positional argument
 * is resolved against a folder, then checked for existence and a Markdown extension.
 */
#include "shell/common/launch_args.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>

#include "commands/files/path_text.hpp"

namespace inkpress::shell {
namespace {

// These are compared with the lowercased result of files::extension, so the match ignores letter
// case.
constexpr std::array<std::string_view, 5> kMarkdownExtensions = {"md", "markdown", "mdown", "mkd", "mkdn"};

std::string lower_ascii(std::string text) {
  // Each byte is taken as unsigned so tolower never gets a negative value.
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

bool entry_exists(const std::string& path) {
  struct stat info {};
  // Any kind of entry counts, a folder included. Because stat follows links, a dangling link
  // counts as absent.
  return ::stat(path.c_str(), &info) == 0;
}

bool is_markdown_entry(const std::string& path) {
  if (!entry_exists(path)) return false;
  const std::string extension = lower_ascii(files::extension(path));
  return std::find(kMarkdownExtensions.begin(), kMarkdownExtensions.end(), extension) != kMarkdownExtensions.end();
}

}  // namespace

LaunchArgs read_launch_args(const std::vector<std::string>& arguments) {
  LaunchArgs args;
  for (const std::string& argument : arguments) {
    // Each argument is matched exactly. Anything else, an unknown "--foo" included, becomes
    // positional, and a repeated switch simply stays set.
    if (argument == "--automation")
      args.automation = true;
    else if (argument == "--new-window")
      args.new_window = true;
    else if (argument == "--help" || argument == "-h")
      args.help = true;
    else if (argument == "--version")
      args.version = true;
    else
      args.positional.push_back(argument);
  }
  return args;
}

LaunchArgs read_launch_args(int argc, const char* const* argv) {
  // Skips argv[0], the program's name, while min keeps an argc of 0 from starting past the end. An
  // argc of 0 gives an empty list; an argc of 3 gives argv[1] and argv[2].
  return read_launch_args(std::vector<std::string>(argv + std::min(argc, 1), argv + argc));
}

std::string version_text(std::string_view version) { return "inkpress " + std::string(version) + "\n"; }

std::string help_text(const std::string& data_folder, const std::string& cache_folder) {
  return "Usage: inkpress [OPTION...] [FILE]\n"
         "\n"
         "A Markdown editor. FILE, a Markdown file (.md, .markdown, .mdown, .mkd or\n"
         ".mkdn), is opened in a tab. When the program is already running, FILE\n"
         "opens in its window instead of a second program.\n"
         "\n"
         "Options:\n"
         "  --new-window   start a program of its own even when one is running\n"
         "  --version      print the version and exit\n"
         "  -h, --help     print this help and exit\n"
         "  --display=DISPLAY and the other GTK options are understood too.\n"
         "\n"
         "The user's data:\n"
         "  " + data_folder + "\n"
         "      settings, recent files and the other stored state of the window\n"
         "  " + data_folder + "/recovery\n"
         "      unsaved text of open documents and the tabs of the last run\n"
         "  " + cache_folder + "\n"
         "      the web view's caches\n"
         "  " + cache_folder + "/inkpress.log\n"
         "      what the program reported while it ran (its last runs)\n"
         "($XDG_DATA_HOME/inkpress and $XDG_CACHE_HOME/inkpress; ~/.local/share and\n"
         "~/.cache when these are not set.)\n";
}

std::optional<std::string> markdown_file_argument(const std::vector<std::string>& positional,
                                                  const std::string& folder) {
  if (positional.empty()) return std::nullopt;
  const std::filesystem::path given = positional.front();
  // A relative path is joined under folder with std::filesystem's operator/: "notes/a.md" with
  // folder "/home/u" becomes "/home/u/notes/a.md". An absolute path, or an empty folder, keeps the
  // text exactly as given.
  const std::string path = given.is_absolute() || folder.empty() ? given.string() : (folder / given).string();
  // A missing file and a non-Markdown extension both give nullopt, not an error.
  if (!is_markdown_entry(path)) return std::nullopt;
  return path;
}

}  // namespace inkpress::shell
