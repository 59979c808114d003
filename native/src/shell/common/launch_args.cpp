#include "shell/common/launch_args.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>

#include "commands/files/path_text.hpp"

namespace inkpress::shell {
namespace {

constexpr std::array<std::string_view, 5> kMarkdownExtensions = {"md", "markdown", "mdown", "mkd", "mkdn"};

std::string lower_ascii(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

bool entry_exists(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0;
}

}  // namespace

LaunchArgs read_launch_args(int argc, const char* const* argv) {
  LaunchArgs args;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "--automation")
      args.automation = true;
    else
      args.positional.emplace_back(argument);
  }
  return args;
}

std::optional<std::string> markdown_file_argument(const std::vector<std::string>& positional) {
  if (positional.empty()) return std::nullopt;
  const std::string& first = positional.front();
  if (!entry_exists(first)) return std::nullopt;
  const std::string extension = lower_ascii(files::extension(first));
  if (std::find(kMarkdownExtensions.begin(), kMarkdownExtensions.end(), extension) == kMarkdownExtensions.end())
    return std::nullopt;
  return first;
}

}  // namespace inkpress::shell
