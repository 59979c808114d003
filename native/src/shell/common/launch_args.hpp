#pragma once

#include <optional>
#include <string>
#include <vector>

namespace inkpress::shell {

// What the program was started with. `--automation` is the program's own
// switch (WebDriver starts it so); every other argument is positional.
struct LaunchArgs {
  bool automation = false;
  std::vector<std::string> positional;
};

LaunchArgs read_launch_args(int argc, const char* const* argv);

// The Markdown file to open at start: the first positional argument, exactly
// as given, when it names an existing entry whose extension is md, markdown,
// mdown, mkd or mkdn (in any case). Later arguments are never looked at.
std::optional<std::string> markdown_file_argument(const std::vector<std::string>& positional);

}  // namespace inkpress::shell
