/*
 * Completes a save dialog's answer with the selected filter's extension. When that completed name
 * leads to an existing entry, it asks before replacing it and shows the dialog again if the answer
 * is no.
 */
#include "shell/common/save_path.hpp"

#include <filesystem>
#include <system_error>

namespace inkpress::shell {
namespace {

bool exists(const std::filesystem::path& path) {
  std::error_code ignored;
  // symlink_status counts a dangling link as existing. An error leaves an unknown status, which
  // exists reports as absent.
  return std::filesystem::exists(std::filesystem::symlink_status(path, ignored));
}

}  // namespace

std::string with_filter_extension(const std::string& path, const FileFilter* filter) {
  if (!filter || filter->extensions.empty() || filter->extensions.front() == "*") return path;
  const std::filesystem::path name = std::filesystem::path(path).filename();
  // ".notes" has no extension and gets one; "notes." ends in an empty one, as typed.
  if (name.empty() || name.has_extension()) return path;
  return path + "." + filter->extensions.front();
}

Result<std::optional<std::string>> choose_save_path(Dialogs& dialogs, SaveFileRequest request) {
  for (;;) {
    auto chosen = dialogs.save_file(request);
    if (!chosen) return chosen.failure();
    if (!*chosen) return std::optional<std::string>{};
    const SaveChoice& choice = **chosen;
    const FileFilter* filter =
        choice.filter && *choice.filter < request.filters.size() ? &request.filters[*choice.filter] : nullptr;
    std::string path = with_filter_extension(choice.path, filter);
    // An unchanged name was already checked by the chooser itself, so only a completed one needs
    // asking about here.
    if (path == choice.path || !exists(path)) return std::optional{std::move(path)};

    const std::string name = std::filesystem::path(path).filename().string();
    auto replace = dialogs.show_message(
        {"\"" + name + "\" 已存在。要替换它吗？", request.title, MessageKind::Warning, MessageButtons::YesNo});
    if (!replace) return replace.failure();
    if (*replace) return std::optional{std::move(path)};
    request.default_path = std::move(path);
  }
}

}  // namespace inkpress::shell
