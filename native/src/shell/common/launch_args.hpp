#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace inkpress::shell {

// What the program was started with: its own switches, and every other
// argument as positional. The platform's own options (GTK's --display, the
// application id override) are taken out before these are read.
struct LaunchArgs {
  bool automation = false;  // --automation: WebDriver starts it so
  bool new_window = false;  // --new-window: a program of its own instead of the running one
  bool help = false;        // --help or -h
  bool version = false;     // --version
  std::vector<std::string> positional;
};

LaunchArgs read_launch_args(int argc, const char* const* argv);
LaunchArgs read_launch_args(const std::vector<std::string>& arguments);  // without the program's name

// The program's reverse-DNS name: the desktop entry, the metainfo and the
// single-instance handling all go by it.
inline constexpr std::string_view kApplicationId = "org.inkpress.Inkpress";

// "inkpress 1.0.0"
std::string version_text(std::string_view version);

// What `inkpress --help` prints: the options, the file argument and the
// folders the user's data lives in (as this process's environment names them).
std::string help_text(const std::string& data_folder, const std::string& cache_folder);

// The Markdown file to open at start: the first positional argument when it
// names an existing entry whose extension is md, markdown, mdown, mkd or mkdn
// (in any case). Later arguments are never looked at. A relative one is taken
// from `folder` (the working folder of a start handed over by another
// process) when given, and otherwise kept exactly as given.
std::optional<std::string> markdown_file_argument(const std::vector<std::string>& positional,
                                                  const std::string& folder = {});

}  // namespace inkpress::shell
