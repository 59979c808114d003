#pragma once

#include <filesystem>
#include <mutex>

#include "lib/json.hpp"
#include "shell/common/dialogs.hpp"

namespace inkpress::shell {

// Answers dialogs from a queue file instead of showing them, for the
// end-to-end tests: WebDriver cannot drive native dialogs. The file holds one
// JSON answer per line: a path, a list of paths, null for a cancelled dialog,
// or true/false for a message box; a save dialog answers with its first
// filter selected, as the desktop's opens. Each dialog takes the first line and
// leaves the rest, and appends what it was asked as one JSON line to the file
// named like the queue with ".asked" added, so a test can check titles,
// filters and proposed names.
class ScriptedDialogs final : public Dialogs {
 public:
  explicit ScriptedDialogs(std::filesystem::path queue);

  Result<std::optional<std::vector<std::string>>> open_files(const OpenFileRequest& request) override;
  Result<std::optional<SaveChoice>> save_file(const SaveFileRequest& request) override;
  Result<std::optional<std::string>> choose_folder(const FolderRequest& request) override;
  Result<bool> show_message(const MessageRequest& request) override;

 private:
  Result<Json> next_answer(const Json& asked);
  Result<Json> take_answer();

  const std::filesystem::path queue_;
  std::mutex mutex_;
};

}  // namespace inkpress::shell
